// terminal_info.cpp: the checks of the terminal's description that curses has read, the title
// and reset sequences taken from it, and the reason when curses cannot start (newterm gives
// none).
#include "pm/terminal/terminal_info.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

#include "pm/terminal/glyph_filter.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace pm::terminal {
namespace {

bool present(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// Terminals known to take OSC 0 for their title when terminfo does not say so.
bool titleByName(std::string_view term) {
  for (std::string_view prefix : {"xterm", "tmux", "screen", "rxvt", "alacritty", "foot", "kitty",
                                  "gnome", "konsole", "vte", "st-"}) {
    if (term.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

}  // namespace

std::string capabilityBytes(const char* name) {
  const char* value = tigetstr(name);
  std::string bytes;
  if (!present(value)) return bytes;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    bytes += *p;
  }
  return bytes;
}

bool describeTerminal(const char* term, TerminalInfo& info, std::string& why) {
  // Without cursor addressing (a "dumb" terminal) no window can be drawn in place.
  if (!present(tigetstr("cup")) || tigetflag("hc") > 0) {
    why = "the terminal \"" + printableText(term, false, 60) + "\" (TERM) cannot move the cursor";
    return false;
  }
  if (tigetflag("hs") > 0 && present(tigetstr("tsl")) && present(tigetstr("fsl"))) {
    info.titleStart = capabilityBytes("tsl");
    info.titleEnd = capabilityBytes("fsl");
  } else if (titleByName(term)) {
    info.titleStart = "\033]0;";
    info.titleEnd = "\007";
  }
  info.titleStack = std::string_view(term).substr(0, 5) == "xterm";
  // The Linux console takes the "$" of a mode query for its end and prints the "p".
  info.answersModeQueries = std::string_view(term).substr(0, 5) != "linux";
  info.emergencyReset =
      capabilityBytes("sgr0") + capabilityBytes("cnorm") + capabilityBytes("rmkx");
  if (present(tigetstr("kmous")))
    info.emergencyReset += "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
  info.emergencyReset += capabilityBytes("rmcup");
  if (info.titleStack) info.emergencyReset += kTitleRestore;
  return true;
}

std::string whyTerminalUnusable(const char* term) {
  const std::string name = printableText(term, false, 60);
  int status = 0;
  std::string why;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    if (status == -1) {
      why = "the terminfo database cannot be found";
    } else if (status == 1) {
      why = "the terminal \"" + name + "\" (TERM) is a hardcopy terminal";
    } else {
      why = "the terminal \"" + name + "\" (TERM) is not known to terminfo";
    }
  } else {
    TerminalInfo info;
    if (describeTerminal(term, info, why))
      why = "curses cannot start on the terminal \"" + name + "\"";
  }
  if (cur_term != nullptr) del_curterm(cur_term);
  return why;
}

}  // namespace pm::terminal
