// terminal_keys.h: turns what curses reads into the window system's keys: characters (with
// Ctrl for control codes), function-key codes, and the modified keys xterm-like terminals send.
#pragma once

#include <utility>
#include <vector>

#include "pm/backend/backend.h"

namespace pm::terminal {

// A character read from the terminal: Enter, Tab, Backspace, Esc and Space become their VK_*
// keys; other control codes are Ctrl+letter (ch the lower-case letter, ctrl set).
KeyInput keyForCharacter(char32_t ch);

class KeyMap {
 public:
  // A curses key code; false for codes that are no key (mouse, resize, unknown). The first
  // code that is no plain key reads the terminal's extended key names (kUP5, kDC3, ...), so
  // that start-up does not wait for them.
  bool keyForCode(int code, KeyInput& key);

 private:
  void loadModifiedKeys();
  bool modifiedLoaded_ = false;
  std::vector<std::pair<int, KeyInput>> modified_;
};

}  // namespace pm::terminal
