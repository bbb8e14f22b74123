// terminal_keys.h: the window system's keys for what a terminal sends: characters (with Ctrl
// for control codes), and the sequences its description names for its keys.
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
// F13-F63). The common ECMA-48 and xterm forms are the decoder's own (key_decoder.cpp).
std::vector<std::pair<std::string, KeyInput>> keySequences();
// Curses turns mouse reports on where the description names a mouse key (kmous).
bool mouseReportsOn();

}  // namespace pm::terminal
