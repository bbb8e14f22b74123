// terminal_palette.h: the look of each cell role on this terminal: a foreground and background
// colour where the terminal has at least 8 colours, reverse, bold, underline and dim where it has
// none. Where it has 16, bright colours stand for bold, so that no attribute is ever turned off.
#pragma once

#include <cstdint>

#include "pm/backend/backend.h"

namespace pm::terminal {

// Attributes of a cell style, our own bits (the frame writer maps them to the terminal's).
enum : uint8_t {
  kStyleBold = 0x01,
  kStyleUnderline = 0x02,
  kStyleReverse = 0x04,
  kStyleDim = 0x08,
};

inline constexpr int16_t kDefaultColour = -1;  // the terminal's own foreground or background

struct CellStyle {
  int16_t foreground = kDefaultColour;
  int16_t background = kDefaultColour;
  uint8_t attributes = 0;
  bool operator==(const CellStyle&) const = default;
};

class Palette {
 public:
  // colours: how many the terminal has (terminfo's "colors"; below 8 means none are used).
  void load(int colours);
  CellStyle style(Role role, uint8_t flags) const;
  bool colour() const { return colour_; }

 private:
  bool colour_ = false;
  bool bright_ = false;  // a 16-colour terminal: bright colours, grey for disabled text
};

}  // namespace pm::terminal
