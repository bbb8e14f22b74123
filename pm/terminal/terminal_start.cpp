// terminal_start.cpp: the terminal backend started: the checks that the terminal can be used,
// the signal handlers installed before curses, curses started on a screen one column wide, and
// the exit handler that gives the terminal back when the program exits without shutting down.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "pm/terminal/terminal_backend.h"
#include "pm/terminal/terminal_info.h"
#include "pm/terminal/terminal_signals.h"
#include "pm/terminal/terminal_size.h"

namespace pm {
namespace terminal {

TerminalBackend* g_live = nullptr;

}  // namespace terminal

namespace {

using terminal::g_live;
using terminal::TerminalBackend;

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
