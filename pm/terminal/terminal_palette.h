// terminal_palette.h: the look of each cell role on this terminal: a colour pair where the
// terminal has at least 8 colours, reverse, bold, underline and dim where it has none.
#pragma once

#include <cstdint>

#include "pm/backend/backend.h"

namespace pm::terminal {

struct CellStyle {
  unsigned long attributes = 0;  // curses attr_t bits
  short pair = 0;
};

class Palette {
 public:
  // Sets up the colour pairs; call once curses has started.
  void load();
  CellStyle style(Role role, uint8_t flags) const;
  bool colour() const { return colour_; }

 private:
  bool colour_ = false;
  bool grey_ = false;  // a 16-colour terminal: grey for disabled text
};

}  // namespace pm::terminal
