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
// 0 where neither says (a terminal may report 0 x 0: that is "unknown", not a size).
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
}

// Curses started on a screen of the terminal's rows and one column: the frame writer draws,
// so the screens curses keeps (three of them) need no room. LINES and COLUMNS are how newterm
// is told the size, and are put back as they were at once; where the size is unknown (0) they
// are left out, so that curses takes the description's cols and lines (or 80 x 24), which
// columns and rows then hold.
SCREEN* newCursesScreen(const char* term, int& columns, int& rows) {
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
  if (rows > 0) {
    setenv("LINES", std::to_string(rows).c_str(), 1);
  } else {
    unsetenv("LINES");
  }
  if (columns > 0) {
    setenv("COLUMNS", "1", 1);
  } else {
    unsetenv("COLUMNS");
  }
  SCREEN* screen = newterm(term, stdout, stdin);
  for (const Saved& variable : saved) {
    if (variable.set) {
      setenv(variable.name, variable.value.c_str(), 1);
    } else {
      unsetenv(variable.name);
    }
  }
  if (screen != nullptr && (columns <= 0 || rows <= 0)) {
    if (columns <= 0) columns = COLS > 1 ? COLS : 80;
    if (rows <= 0) rows = LINES > 0 ? LINES : 24;
  }
  return screen;
}

void shutdownAtExit() {
  if (g_live != nullptr) g_live->shutdown();
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// newterm keeps the screen it prepared when it fails (an unknown TERM); the program then ends at
// once, so that block is no leak worth a report. Under TERM=linux curses' mousemask loads
// libgpm, which keeps a block for the rest of the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:new_prescr\nleak:mousemask_sp\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:fast_unwind_on_malloc=0";
}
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
  if (columns > 0 || rows > 0) {  // what is known is capped before curses sees it
    const terminal::TerminalSize known =
        terminal::cappedSize(columns > 0 ? columns : 1, rows > 0 ? rows : 1);
    if (columns > 0) columns = known.columns;
    if (rows > 0) rows = known.rows;
  }
  SCREEN* screen = newCursesScreen(term, columns, rows);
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
  const terminal::TerminalSize drawn = terminal::cappedSize(columns, rows);
  columns = drawn.columns;
  rows = drawn.rows;
  resize_term(rows, 1);
  auto backend = std::make_unique<TerminalBackend>(screen, utf8, std::move(info), columns, rows);
  g_live = backend.get();
  static bool exitHandlerRegistered = false;
  if (!exitHandlerRegistered) exitHandlerRegistered = std::atexit(shutdownAtExit) == 0;
  return backend;
}

}  // namespace pm
