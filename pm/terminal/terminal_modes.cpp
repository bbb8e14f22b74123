// terminal_modes.cpp: the terminal put into the program's modes at start (raw, keypad, mouse
// reports through curses; Alt as Esc and bracketed paste, private_modes.h) and given back at
// the end, on a suspend and in the emergency reset; put into them again on every continue.
// The title is saved at start and restored at the end.
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "pm/terminal/terminal_backend.h"
#include "pm/terminal/terminal_signals.h"

namespace pm::terminal {
namespace {

constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED |
                                 BUTTON2_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED;

}  // namespace

TerminalBackend::TerminalBackend(SCREEN* screen, bool utf8, TerminalInfo info, int columns,
                                 int rows)
    : screen_(screen), utf8_(utf8), info_(std::move(info)), columns_(columns), rows_(rows) {
  raw();  // every key reaches us; Ctrl+C, Ctrl+Z and Ctrl+\ still signal (ISIG below)
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // curses sends the keypad mode; the keys are read by our decoder
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_lflag |= ISIG;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();
  writer_.load(utf8_);
  mousemask(kMouseEvents, nullptr);
  mouseinterval(0);  // presses and releases as they come: the window system times clicks
  // Curses' own screen is one column wide and never drawn on: this refresh only sends what
  // curses has buffered (the modes, keypad and mouse), and from then on it has nothing to
  // refresh, not even implicitly when a key is read.
  clearok(stdscr, FALSE);
  clearok(curscr, FALSE);
  clearok(newscr, FALSE);
  wrefresh(stdscr);
  // What the private modes were is asked before they are set, so the answers tell what to put
  // back; they come with the input.
  writeAll(STDOUT_FILENO, modes_.queryBytes(info_.answersModeQueries) + modes_.setBytes());
  active_ = true;
  armEmergencyReset();
  setCursesModeActive(true);
  reportedColumns_ = columns_;
  reportedRows_ = rows_;
  if (info_.titleStack) titleOutput_ = kTitleSave;
}

void TerminalBackend::shutdown() {
  if (screen_ == nullptr) return;
  setCursesModeActive(false);
  if (active_) {
    mousemask(0, nullptr);
    keypad(stdscr, FALSE);
    writeAll(STDOUT_FILENO, titleOutput_);  // a save of the title pairs with its restore
    titleOutput_.clear();
    leaveProgramModes();  // the cursor to the bottom row: curses' screen has the terminal's rows
    active_ = false;
  }
  writeAll(STDOUT_FILENO, capabilityBytes("rmkx"));
  if (info_.titleStack) writeAll(STDOUT_FILENO, kTitleRestore);
  delscreen(screen_);
  screen_ = nullptr;
  removeSignalHandlers();
  if (g_live == this) g_live = nullptr;
  // A second Ctrl+C came during the close: the close's save is done, now the run ends.
  if (emergencyExitRequested()) _exit(128 + SIGINT);
}

// The default rendition and a visible cursor, before curses gives the terminal back.
void TerminalBackend::leaveFrames() {
  output_.clear();
  writer_.leave(output_);
  writeAll(STDOUT_FILENO, output_);
}

void TerminalBackend::leaveProgramModes() {
  writeAll(STDOUT_FILENO, modes_.restoreBytes());
  leaveFrames();
  endwin();
}

// Curses' refresh after endwin puts back raw, the mouse and the alternate screen; the keypad
// mode it sends again only when a key is read through it, which we never do, so it is asked
// for here. Ours follow.
void TerminalBackend::enterProgramModes() {
  wrefresh(stdscr);
  keypad(stdscr, TRUE);
  writeAll(STDOUT_FILENO, modes_.setBytes());
}

// Set while a signal cannot read it half written (setResetSequence blocks them).
void TerminalBackend::armEmergencyReset() {
  setResetSequence(info_.emergencyReset + modes_.restoreBytes());
}

}  // namespace pm::terminal
