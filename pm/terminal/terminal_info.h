// terminal_info.h: what terminfo says about the terminal, read before curses starts: whether it
// can be used at all, how to set its title, and the bytes that give its screen back at once.
#pragma once

#include <string>

namespace pm::terminal {

// xterm keeps a stack of titles: the one found is saved at start and put back at the end.
inline constexpr char kTitleSave[] = "\033[22;0t";
inline constexpr char kTitleRestore[] = "\033[23;0t";

struct TerminalInfo {
  std::string titleStart;  // empty: the terminal shows no title
  std::string titleEnd;
  bool titleStack = false;  // kTitleSave and kTitleRestore work
  std::string emergencyReset;
};

// Looks term up; false with a one-line reason when it is unknown or cannot address the cursor.
bool probeTerminal(const char* term, TerminalInfo& info, std::string& why);

// A string capability of the current terminal as raw bytes, delays ("$<5>") dropped, for
// writing directly; empty when the terminal has none.
std::string capabilityBytes(const char* name);

}  // namespace pm::terminal
