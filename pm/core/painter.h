// painter.h: drawing into the cell grid for the platform's own window classes (controls,
// frames, menus, the help window). A window's painter exists between WinBeginPaint and
// WinEndPaint; it works in the window's cells, row 0 at the window's top, and clips to the
// window and its ancestors.
#pragma once

#include <string_view>

#include "pm/backend/backend.h"
#include "pm/core/pm_core.h"

namespace pm {

class Painter {
 public:
  virtual ~Painter() = default;
  virtual int width() const = 0;   // columns of the window
  virtual int height() const = 0;  // rows of the window
  virtual void put(int column, int row, char32_t ch, Role role, uint8_t flags = 0) = 0;
  virtual void fill(int column, int row, int width, int height, char32_t ch, Role role,
                    uint8_t flags = 0) = 0;
  // Code page 437 text, every byte drawn as its glyph; returns the columns drawn (clipped or not).
  virtual int text(int column, int row, std::string_view cp437, Role role, uint8_t flags = 0) = 0;
  // The same, with "~" marking the next letter as the mnemonic (underlined); "~" itself is not
  // drawn. Returns the columns drawn.
  virtual int mnemonicText(int column, int row, std::string_view cp437, Role role) = 0;
  // A rectangle of box-drawing lines (plain ASCII where the terminal has none).
  virtual void box(int column, int row, int width, int height, Role role) = 0;
  virtual void hline(int column, int row, int width, Role role) = 0;
  virtual void vline(int column, int row, int height, Role role) = 0;
  // A shadow: the cells keep what lies under them and are drawn dimmed (kAttrDim).
  virtual void shade(int column, int row, int width, int height) = 0;
  // Where the text cursor shows while this window has the focus.
  virtual void setCaret(int column, int row) = 0;
};

// The painter of a presentation space from WinBeginPaint; nullptr for any other handle.
Painter* painterFromHps(HPS hps);

// Glyphs of code page 437 and the way back; -1 when a character has no byte.
char32_t cp437ToUnicode(unsigned char byte);
int unicodeToCp437(char32_t ch);

// Menu and control texts: the width on screen (without "~") and the mnemonic letter (upper
// case, or 0 when there is none).
int mnemonicTextWidth(std::string_view text);
char mnemonicOf(std::string_view text);

}  // namespace pm
