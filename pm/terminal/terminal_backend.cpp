// terminal_backend.cpp: the backend on a real terminal. Wide-character ncurses sets the
// terminal's modes up and reads keys and mouse reports; the frames are written by the frame
// writer, which sends only the cells that changed. Resizes come from our own signal handler. The
// terminal is always given back as it was found (normal exit, close signals, crash signals,
// suspend).
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pm/backend/backend.h"
#include "pm/terminal/frame_writer.h"
#include "pm/terminal/glyph_filter.h"
#include "pm/terminal/terminal_info.h"
#include "pm/terminal/terminal_keys.h"
#include "pm/terminal/terminal_signals.h"
#include "pm/terminal/terminal_size.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace pm {
namespace {

using terminal::PendingSignals;

constexpr int kEscapeDelayMs = 25;  // a lone Esc is told from Alt+letter this quickly
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED |
                                 BUTTON2_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED;

uint64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

class TerminalBackend;
TerminalBackend* g_live = nullptr;  // the running backend, for the exit handler

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(SCREEN* screen, bool utf8, terminal::TerminalInfo info, int columns, int rows)
      : screen_(screen), utf8_(utf8), info_(std::move(info)), columns_(columns), rows_(rows) {
    raw();  // every key reaches us; Ctrl+C, Ctrl+Z and Ctrl+\ still signal (ISIG below)
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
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
    active_ = true;
    terminal::setCursesModeActive(true);
    reportedColumns_ = columns_;
    reportedRows_ = rows_;
    if (info_.titleStack) titleOutput_ = terminal::kTitleSave;
  }
  ~TerminalBackend() override { shutdown(); }

  int columns() const override { return active_ ? columns_ : reportedColumns_; }
  int rows() const override { return active_ ? rows_ : reportedRows_; }

  // One write a frame, with a title set since the last one.
  void present(const CellGrid& grid, const Caret& caret) override {
    if (!active_) return;
    output_.clear();
    output_.swap(titleOutput_);
    writer_.frame(grid, columns_, rows_, caret, output_);
    writeAll(STDOUT_FILENO, output_);
  }

  bool inputPending() override {
    if (!pending_.empty()) return true;
    if (!active_ || inputGone_) return false;
    // What is waiting is read now, so that the answer is an event and not just bytes or a
    // signal: a resize to the same size, or bytes that make no key, must not keep the frame
    // from being drawn before the wait. A signal (a resize, a close) is seen from the
    // handler's counters, keys already typed by one poll of the terminal.
    if (terminal::signalsPending()) handleSignals();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
      inBurst_ = true;  // more came while the last input was handled: a paste, keys typed ahead
      readInput();
    }
    return !pending_.empty();
  }

  // The whole screen goes out again at the next present.
  void forgetScreen() override { writer_.forget(); }

  bool waitEvent(InputEvent& event, int timeoutMs) override {
    const uint64_t deadline = nowMs() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      // The counters too: a signal that interrupted the poll (EINTR) may not have been seen
      // through the pipe yet, and a close must be handed on before the emergency exit below.
      if (signalsWaiting_ || terminal::signalsPending()) handleSignals();
      // Bytes that make no key (a lone UTF-8 lead byte) leave the terminal readable for a
      // moment and bring nothing: only its end of file or an error means it is gone.
      if (pending_.empty() && active_ && !readInput() && inputReady_ && terminalAtEnd()) {
        terminalGone();
      }
      // A terminal that is gone gives nothing more: a program still waiting once its close was
      // handled is asked again at every wait; the window system ends the run when it finds
      // every frame asked already.
      if (pending_.empty() && inputGone_) pushKind(InputKind::Close);
      // The close the emergency exit waited for has been handled and the program waits again.
      if (pending_.empty() && terminal::emergencyExitRequested()) terminal::emergencyExit();
      if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
        return true;
      }
      int wait = -1;
      if (timeoutMs >= 0) {
        const uint64_t now = nowMs();
        if (now >= deadline) return false;
        wait = static_cast<int>(deadline - now);
      }
      pollfd fds[2] = {{terminal::signalWakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      const int count = inputGone_ || !active_ ? 1 : 2;
      const bool woken = poll(fds, static_cast<nfds_t>(count), wait) > 0;
      if (woken) noteSignalWake(fds[0]);
      inputReady_ = woken && count == 2 && (fds[1].revents & POLLIN) != 0;
      if (woken && count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        terminalGone();
      }
    }
  }

  void beep() override {
    if (active_) ::beep();
  }

  void setTitle(std::string_view title) override {
    if (!active_ || info_.titleStart.empty()) return;
    // The window system presents after every change, so the title goes out with that frame;
    // a title not yet sent is replaced (the save of the terminal's own title stays first).
    const std::string_view save = terminal::kTitleSave;
    titleOutput_.resize(std::string_view(titleOutput_).substr(0, save.size()) == save ? save.size() : 0);
    titleOutput_ += info_.titleStart + terminal::printableText(title, utf8_) + info_.titleEnd;
  }

  void shutdown() override {
    if (screen_ == nullptr) return;
    terminal::setCursesModeActive(false);
    if (active_) {
      mousemask(0, nullptr);
      keypad(stdscr, FALSE);
      writeAll(STDOUT_FILENO, titleOutput_);  // a save of the title pairs with its restore
      titleOutput_.clear();
      leaveFrames();
      endwin();  // the cursor to the bottom row: curses' screen has the terminal's rows
      active_ = false;
    }
    writeAll(STDOUT_FILENO, terminal::capabilityBytes("rmkx"));
    if (info_.titleStack) writeAll(STDOUT_FILENO, terminal::kTitleRestore);
    delscreen(screen_);
    screen_ = nullptr;
    terminal::removeSignalHandlers();
    if (g_live == this) g_live = nullptr;
    // A second Ctrl+C came during the close: the close's save is done, now the run ends.
    if (terminal::emergencyExitRequested()) _exit(128 + SIGINT);
  }

 private:
  // The default rendition and a visible cursor, before curses gives the terminal back.
  void leaveFrames() {
    output_.clear();
    writer_.leave(output_);
    writeAll(STDOUT_FILENO, output_);
  }

  void push(InputEvent event) {
    event.timeMs = nowMs();
    pending_.push_back(event);
  }
  void pushKey(const KeyInput& key) {
    InputEvent event;
    event.kind = InputKind::Key;
    event.key = key;
    push(event);
  }
  void pushKind(InputKind kind) {
    InputEvent event;
    event.kind = kind;
    push(event);
  }

  void reportSizeIfChanged() {
    if (columns_ == reportedColumns_ && rows_ == reportedRows_) return;
    reportedColumns_ = columns_;
    reportedRows_ = rows_;
    forgetScreen();
    InputEvent event;
    event.kind = InputKind::Resize;
    event.columns = columns_;
    event.rows = rows_;
    push(event);
  }

  // The signal handler wakes the wait through a pipe: the signals are looked at (and the pipe
  // drained) only once a poll found it readable, not at every key.
  void noteSignalWake(const pollfd& wake) {
    if (wake.revents & POLLIN) signalsWaiting_ = true;
  }

  void handleSignals() {
    signalsWaiting_ = false;
    PendingSignals signals = terminal::takePendingSignals();
    if (signals.suspend && active_) {
      terminal::setCursesModeActive(false);
      leaveFrames();
      endwin();  // the shell gets its screen and modes back while we are stopped
      terminal::stopProcess();
      wrefresh(stdscr);  // back in curses mode: program modes, keypad, mouse, cursor
      terminal::setCursesModeActive(true);
      // What came while we were stopped: at least the SIGCONT.
      const PendingSignals meanwhile = terminal::takePendingSignals();
      signals.closeRequests += meanwhile.closeRequests;
      signals.resized = true;  // the size may have changed while we were stopped
      signals.resumed = true;
    }
    // One Close however many close signals come (a hang-up brings two): the window system
    // keeps to it until the run ends. A program that does not end is still ended by a second
    // Ctrl+C (status 130).
    if (signals.closeRequests > 0 && !closeSent_) {
      closeSent_ = true;
      pushKind(InputKind::Close);
    }
    if (signals.resumed && active_) {
      forgetScreen();
      pushKind(InputKind::Redraw);
    }
    if (signals.resized && active_) {
      winsize size{};
      if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        const terminal::TerminalSize drawn = terminal::cappedSize(size.ws_col, size.ws_row);
        if (drawn.columns != columns_ || drawn.rows != rows_) {
          columns_ = drawn.columns;
          rows_ = drawn.rows;
          keepCursesRows();
        }
      }
      reportSizeIfChanged();
    }
  }

  // Curses' one-column screen follows the terminal's rows, so that it leaves the cursor on the
  // bottom row at the end; it stays untouched, so reading a key never refreshes it.
  void keepCursesRows() {
    resize_term(rows_, 1);
    wnoutrefresh(stdscr);
  }

  void terminalGone() {
    inputGone_ = true;
    if (!closeSent_) {
      closeSent_ = true;
      pushKind(InputKind::Close);
    }
  }

  // The terminal said it was readable and curses found nothing: true when that is its end of
  // file or an error (a hang-up), false when curses just took bytes that made no key.
  static bool terminalAtEnd() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    int waiting = 0;
    return (input.revents & POLLIN) != 0 &&
           (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0);
  }

  // Reads what is waiting, without waiting (beyond the escape delay): one key, mouse report or
  // resize, or in a burst everything up to kBurstEvents; pushes what it read. False when
  // nothing was there. A burst is read whole so that the window system learns that more input
  // waits without asking the terminal after every key.
  bool readInput() {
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

  bool readOne() {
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
      pushKey(terminal::keyForCharacter(static_cast<char32_t>(ch)));
      return true;
    }
    // Esc: curses has already waited the escape delay for what follows. A character or key
    // that came with it is that key with Alt (terminals send Alt+x as Esc x).
    wint_t next = 0;
    const int nextKind = wget_wch(stdscr, &next);
    if (nextKind == ERR) {
      pushKey(terminal::keyForCharacter(0x1B));
    } else if (nextKind == KEY_CODE_YES) {
      KeyInput key;
      if (keys_.keyForCode(static_cast<int>(next), key)) {
        key.alt = true;
        pushKey(key);
      } else {
        pushKey(terminal::keyForCharacter(0x1B));
        handleCode(static_cast<int>(next));
      }
    } else if (next == 0x1B) {  // Esc twice
      pushKey(terminal::keyForCharacter(0x1B));
      pushKey(terminal::keyForCharacter(0x1B));
    } else if ((next == U'[' || next == U'O') && skipUnknownSequence(next == U'[')) {
      // A key this terminal's description does not name: dropped rather than typed.
    } else {
      KeyInput key = terminal::keyForCharacter(static_cast<char32_t>(next));
      key.alt = true;
      pushKey(key);
    }
    return true;
  }

  // After Esc [ (a CSI) or Esc O (an SS3) that curses did not recognise: when more came with
  // it, reads the rest of that sequence up to its final byte and returns true. Nothing more
  // means the user pressed Alt+[ or Alt+O. Input that cannot belong to a sequence is kept.
  bool skipUnknownSequence(bool csi) {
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

  void handleCode(int code) {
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

  void readMouse() {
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

  SCREEN* screen_;
  bool utf8_;
  terminal::TerminalInfo info_;
  bool active_ = false;  // in curses mode
  bool inputGone_ = false;
  bool inputReady_ = false;  // the last wait ended because the terminal had input
  bool signalsWaiting_ = true;  // the signal pipe was readable (or not yet looked at)
  bool inBurst_ = false;        // more input was waiting the last time it was asked
  bool closeSent_ = false;
  int columns_;  // the terminal's size
  int rows_;
  int reportedColumns_ = 0;
  int reportedRows_ = 0;
  terminal::FrameWriter writer_;
  std::string output_;  // one frame's bytes, kept to reuse its room
  std::string titleOutput_;  // title bytes for the next frame
  terminal::KeyMap keys_;
  std::deque<InputEvent> pending_;
};

// The size as curses would take it: the terminal's, unless LINES or COLUMNS say otherwise;
// capped to what the window system draws at.
void terminalSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  for (auto [name, value] : {std::pair{"COLUMNS", &columns}, std::pair{"LINES", &rows}}) {
    const char* text = std::getenv(name);
    if (text != nullptr && std::atoi(text) > 0) *value = std::atoi(text);
  }
  if (columns > 0 && rows > 0) {
    const terminal::TerminalSize drawn = terminal::cappedSize(columns, rows);
    columns = drawn.columns;
    rows = drawn.rows;
  }
}

// Curses started on a screen of the terminal's rows and one column: the frame writer draws,
// so the screens curses keeps (three of them) need no room. LINES and COLUMNS are how newterm
// is told the size; they are put back as they were at once.
SCREEN* newCursesScreen(const char* term, int rows) {
  struct Saved {
    const char* name;
    bool set;
    std::string value;
  } saved[] = {{"LINES", false, {}}, {"COLUMNS", false, {}}};
  for (Saved& variable : saved) {
    const char* value = std::getenv(variable.name);
    variable.set = value != nullptr;
    if (value != nullptr) variable.value = value;
  }
  setenv("LINES", std::to_string(rows > 0 ? rows : 24).c_str(), 1);
  setenv("COLUMNS", "1", 1);
  SCREEN* screen = newterm(term, stdout, stdin);
  for (const Saved& variable : saved) {
    if (variable.set) {
      setenv(variable.name, variable.value.c_str(), 1);
    } else {
      unsetenv(variable.name);
    }
  }
  return screen;
}

void shutdownAtExit() {
  if (g_live != nullptr) g_live->shutdown();
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// newterm keeps the screen it prepared when it fails (an unknown TERM); the program then ends at
// once, so that block is no leak worth a report.
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

std::unique_ptr<Backend> createLinkedBackend(std::string& why) {
  if (g_live != nullptr) {
    why = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO)) {
    why = "standard input is not a terminal";
    return nullptr;
  }
  if (!isatty(STDOUT_FILENO)) {
    why = "standard output is not a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    why = "TERM is not set";
    return nullptr;
  }
  // Only the character type follows the environment: numbers are never read or written by it.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  // Before curses starts, so that it installs no handlers of its own. The bytes that give the
  // screen back come from the description curses reads: nothing needs giving back before the
  // backend enters curses mode.
  if (!terminal::installSignalHandlers(STDOUT_FILENO, std::string(), why)) return nullptr;
  int columns = 0;
  int rows = 0;
  terminalSize(columns, rows);
  // The terminal's description is read once, by newterm; only when curses cannot start is it
  // looked up again, for the reason.
  SCREEN* screen = newCursesScreen(term, rows);
  terminal::TerminalInfo info;
  if (screen == nullptr || !terminal::describeTerminal(term, info, why)) {
    if (screen == nullptr) {
      why = terminal::whyTerminalUnusable(term);
    } else {
      reset_shell_mode();  // newterm has set the modes curses starts in
      delscreen(screen);
    }
    terminal::removeSignalHandlers();
    return nullptr;
  }
  terminal::setResetSequence(info.emergencyReset);
  if (columns <= 0 || rows <= 0) {  // no size from the terminal or the environment
    const terminal::TerminalSize drawn =
        terminal::cappedSize(tigetnum("cols") > 0 ? tigetnum("cols") : 80,
                             tigetnum("lines") > 0 ? tigetnum("lines") : 24);
    columns = drawn.columns;
    rows = drawn.rows;
    resize_term(rows, 1);
  }
  auto backend = std::make_unique<TerminalBackend>(screen, utf8, std::move(info), columns, rows);
  g_live = backend.get();
  static bool exitHandlerRegistered = false;
  if (!exitHandlerRegistered) exitHandlerRegistered = std::atexit(shutdownAtExit) == 0;
  return backend;
}

}  // namespace pm
