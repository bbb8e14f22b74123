// private_modes.h: the one list of the terminal's private modes the program sets itself (beside
// those curses sets: keypad, mouse, the alternate screen), each put back as it was found. What a
// mode was is asked (DECRQM) at start where the terminal answers; until an answer comes, and
// where none does, a mode counts as reset, as a terminal starts.
#pragma once

#include <string>

namespace pm::terminal {

class PrivateModes {
 public:
  // The query that asks each mode's state (empty where asking would show on the screen).
  std::string queryBytes(bool terminalAnswers) const;
  // Sets every mode: at start, and on every continue.
  std::string setBytes() const;
  // Puts every mode back as found: at the end, on a suspend, in the emergency reset.
  std::string restoreBytes() const;
  // A mode report (DECRPM); true when it told something new of one of the modes.
  bool noteReport(int mode, int state);

 private:
  struct Mode {
    int number;
    bool wasSet;
  };
  // 1036: Alt sends Esc before the key (xterm's metaSendsEscape), so that Alt+letter is told
  // from a typed letter even where Alt would set the eighth bit (é is Alt+i there).
  // 2004: bracketed paste, so that a paste arrives as one text and never as keys.
  Mode modes_[2] = {{1036, false}, {2004, false}};
};

}  // namespace pm::terminal
