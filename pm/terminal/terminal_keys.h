// terminal_keys.h: the window system's keys for what a terminal sends: characters (with Ctrl
// for control codes), and the sequences of its function, cursor and editing keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pm/backend/backend.h"

namespace pm::terminal {

// A character read from the terminal: Enter, Tab, Backspace, Esc and Space become their VK_*
// keys; other control codes are Ctrl+letter (ch the lower-case letter, ctrl set).
KeyInput keyForCharacter(char32_t ch);

// What each key the terminal's description names sends (its terminfo strings, read from the
// current terminal): cursor and editing keys, and F1-F12 with their modified forms (xterm's
// F13-F63).
std::vector<std::pair<std::string, KeyInput>> keySequences();
// xterm's modified cursor and editing keys (kUP5, kDC3, ...): extended names, slower to look
// up, so read only once a sequence comes that the others do not name.
std::vector<std::pair<std::string, KeyInput>> modifiedKeySequences();

}  // namespace pm::terminal
