// line_drawing.h: DEC line drawing, the VT100's alternate character set, for the box-drawing
// glyphs: one byte a line cell where UTF-8 needs three. Used only on terminals known to show it
// right in a UTF-8 locale; elsewhere the lines stay UTF-8 (or ASCII stand-ins).
#pragma once

#include <string>

namespace pm::terminal {

struct LineDrawing {
  bool usable = false;
  std::string enter, exit, enable;  // smacs, rmacs and enacs (sent once before the first enter)
  // The byte that draws ch in the set (from the description's acsc), 0 when ch is not one of
  // the lines and corners the set has.
  char byteFor(char32_t ch) const;
  // Whether a character shows as itself while the set is on: only ASCII below '_' does (the
  // set replaces '_', '`', the lower-case letters and '{' to '~').
  static bool showsAsItself(char32_t ch) { return ch >= 0x20 && ch < 0x5F; }

  char bytes[11] = {};  // by the order of the glyphs in line_drawing.cpp
};

// The line drawing of the current terminal (curses' cur_term), named term in the environment.
LineDrawing lineDrawingOf(const char* term, bool utf8);

}  // namespace pm::terminal
