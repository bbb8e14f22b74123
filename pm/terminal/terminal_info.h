// terminal_info.h: what terminfo says about the terminal: whether it can be used at all, how to
// set its title, and the bytes that give its screen back at once.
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
  bool answersModeQueries = true;  // a mode query (DECRQM) shows nothing on the screen
};

// Reads the current terminal's description (the one curses started on): false with a one-line
// reason when it cannot address the cursor.
bool describeTerminal(const char* term, TerminalInfo& info, std::string& why);

// Why curses could not start on term, in one line: it looks term up in terminfo itself.
std::string whyTerminalUnusable(const char* term);

// A string capability of the current terminal as raw bytes, delays ("$<5>") dropped, for
// writing directly; empty when the terminal has none.
std::string capabilityBytes(const char* name);

}  // namespace pm::terminal
