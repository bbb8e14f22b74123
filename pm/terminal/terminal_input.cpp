// terminal_input.cpp: keys and mouse reports read through curses (wget_wch), with the
// terminal description's key sequences, the escape delay and both mouse forms; a burst is read
// whole. Esc before a key is Alt; a sequence the description does not name is dropped whole.
#include <vector>

#include "pm/terminal/terminal_backend.h"

namespace pm::terminal {

// Reads what is waiting, without waiting (beyond the escape delay): one key, mouse report or
// resize, or in a burst everything up to kBurstEvents; pushes what it read. False when
// nothing was there. A burst is read whole so that the window system learns that more input
// waits without asking the terminal after every key.
bool TerminalBackend::readInput() {
  constexpr size_t kBurstEvents = 256;
  if (!readOne()) {
    inBurst_ = false;
    return false;
  }
  while (inBurst_ && pending_.size() < kBurstEvents) {
    if (!readOne()) inBurst_ = false;
  }
  inputReady_ = false;  // what the last wait found has been read: no sign of a hang-up
  return true;
}

bool TerminalBackend::readOne() {
  if (inputGone_) return false;
  wint_t ch = 0;
  const int kind = wget_wch(stdscr, &ch);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    handleCode(static_cast<int>(ch));
    return true;
  }
  if (ch == 0x0C) {  // Ctrl+L: the whole screen again
    forgetScreen();
    pushKind(InputKind::Redraw);
    return true;
  }
  if (ch != 0x1B) {
    pushKey(keyForCharacter(static_cast<char32_t>(ch)));
    return true;
  }
  // Esc: curses has already waited the escape delay for what follows. A character or key
  // that came with it is that key with Alt (terminals send Alt+x as Esc x).
  wint_t next = 0;
  const int nextKind = wget_wch(stdscr, &next);
  if (nextKind == ERR) {
    pushKey(keyForCharacter(0x1B));
  } else if (nextKind == KEY_CODE_YES) {
    KeyInput key;
    if (keys_.keyForCode(static_cast<int>(next), key)) {
      key.alt = true;
      pushKey(key);
    } else {
      pushKey(keyForCharacter(0x1B));
      handleCode(static_cast<int>(next));
    }
  } else if (next == 0x1B) {  // Esc twice
    pushKey(keyForCharacter(0x1B));
    pushKey(keyForCharacter(0x1B));
  } else if ((next == U'[' || next == U'O') && skipUnknownSequence(next == U'[')) {
    // A key this terminal's description does not name: dropped rather than typed.
  } else {
    KeyInput key = keyForCharacter(static_cast<char32_t>(next));
    key.alt = true;
    pushKey(key);
  }
  return true;
}

// After Esc [ (a CSI) or Esc O (an SS3) that curses did not recognise: when more came with
// it, reads the rest of that sequence up to its final byte and returns true. Nothing more
// means the user pressed Alt+[ or Alt+O. Input that cannot belong to a sequence is kept.
bool TerminalBackend::skipUnknownSequence(bool csi) {
  wint_t ch = 0;
  int kind = wget_wch(stdscr, &ch);
  if (kind == ERR) return false;
  // CSI: parameter and intermediate bytes (0x20-0x3F), then one final byte (0x40-0x7E);
  // SS3: just the final byte.
  while (csi && kind == OK && ch >= 0x20 && ch <= 0x3F) kind = wget_wch(stdscr, &ch);
  if (kind == OK && ch >= 0x40 && ch <= 0x7E) return true;
  if (kind == KEY_CODE_YES) {
    handleCode(static_cast<int>(ch));
  } else if (kind == OK) {
    unget_wch(static_cast<wchar_t>(ch));
  }
  return true;
}

void TerminalBackend::handleCode(int code) {
  if (code == KEY_RESIZE) {
    reportSizeIfChanged();
    return;
  }
  if (code == KEY_MOUSE) {
    readMouse();
    return;
  }
  KeyInput key;
  if (keys_.keyForCode(code, key)) pushKey(key);
}

void TerminalBackend::readMouse() {
  struct ButtonBits {
    mmask_t pressed, released, clicked;
    int button;
  };
  // PM's button 2 is the right button: curses' button 3. The middle one is button 3.
  static constexpr ButtonBits kButtons[] = {
      {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, 1},
      {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, 2},
      {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, 3},
  };
  // Reports that came together are queued behind one KEY_MOUSE, and getmouse hands out
  // the newest first: take them all, then push them oldest first.
  std::vector<MEVENT> reports;
  MEVENT one{};
  while (reports.size() < 64 && getmouse(&one) == OK) reports.push_back(one);
  for (auto report = reports.rbegin(); report != reports.rend(); ++report) {
    for (const ButtonBits& bits : kButtons) {
      InputEvent event;
      event.kind = InputKind::Mouse;
      event.mouse.column = report->x;
      event.mouse.row = report->y;
      event.mouse.button = bits.button;
      if (report->bstate & (bits.pressed | bits.clicked)) {
        event.mouse.action = MouseAction::Down;
        push(event);
      }
      if (report->bstate & (bits.released | bits.clicked)) {
        event.mouse.action = MouseAction::Up;
        push(event);
      }
    }
  }
}

}  // namespace pm::terminal
