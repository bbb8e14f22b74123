// glyph_filter.h: what the terminal backend may send for a cell or a title. Every character is
// checked before it reaches the terminal: control characters never pass, and where the locale
// is not UTF-8 each glyph is replaced by a plain ASCII stand-in (box lines as + - |).
#pragma once

#include <string>
#include <string_view>

namespace pm::terminal {

// True for C0 controls, DEL, C1 controls, surrogates and values beyond Unicode.
bool isControlOrInvalid(char32_t ch);

// The ASCII character shown for ch on a terminal that can only show ASCII: ch itself when it is
// printable ASCII, a close letter or line character from a table, '?' otherwise.
char asciiStandIn(char32_t ch);

// The character to send for a cell: on a UTF-8 terminal the glyph itself when it is printable
// and one column wide ('?' otherwise); elsewhere its ASCII stand-in.
char32_t displayGlyph(char32_t ch, bool utf8Terminal);

// UTF-8 text made safe to send inside a terminal sequence (a window title) or to print in a
// message: invalid UTF-8 and every control character dropped, ASCII stand-ins unless the
// terminal is UTF-8, at most maxBytes bytes.
std::string printableText(std::string_view utf8, bool utf8Terminal, size_t maxBytes = 200);

}  // namespace pm::terminal
