// frame_writer.h: turns the composed cell grid into the bytes that make the terminal show it,
// from the terminal's own description (terminfo): only the cells that look different from what
// the terminal shows, with the fewest cursor moves and attribute changes its capabilities
// allow, appended to one buffer that the backend sends in one write a frame.
#pragma once

#include <string>

#include "pm/backend/backend.h"
#include "pm/terminal/terminal_palette.h"

namespace pm::terminal {

class FrameWriter {
 public:
  // Reads the capabilities of the current terminal (curses' cur_term, set up by newterm).
  void load(bool utf8);
  // Appends to out what turns the screen the terminal shows into grid, with the caret; only
  // the top left columns x rows of the grid are shown (the terminal's size). Only the cells
  // the grid marks as changed are looked at, unless the screen is cleared first.
  void frame(const CellGrid& grid, int columns, int rows, const Caret& caret, std::string& out);
  // What the terminal shows is no longer known: the next frame clears it and sends every cell.
  void forget();
  // Appends what gives the terminal its default rendition and a visible cursor back.
  void leave(std::string& out);
  bool colour() const { return palette_.colour(); }

 private:
  static constexpr int kFlagCombinations = 8;  // kAttrUnderline | kAttrBold | kAttrDim

  static size_t lookIndex(const Cell& cell) {
    const auto role = static_cast<size_t>(cell.role) < static_cast<size_t>(Role::Count)
                          ? static_cast<size_t>(cell.role)
                          : static_cast<size_t>(Role::Window);
    return role * kFlagCombinations + (cell.flags & (kFlagCombinations - 1));
  }
  const CellStyle& styleOf(const Cell& cell) const { return styles_[lookIndex(cell)]; }
  bool looksSame(const Cell& shown, const Cell& wanted) const;
  bool erasable(const CellStyle& style) const;
  void clearScreen(const CellGrid& grid, std::string& out);
  // Brings columns [first, end) of a row up to date (an erased run of blanks may go further).
  void writeRow(const CellGrid& grid, int row, int first, int end, std::string& out);
  void writeCell(const CellGrid& grid, int column, int row, std::string& out);
  void writeLastCell(const CellGrid& grid, int column, int row, std::string& out);
  void moveTo(const CellGrid& grid, int column, int row, std::string& out);
  void setStyle(const CellStyle& style, std::string& out);
  void setStyleAnsi(const CellStyle& style, std::string& out);
  void putGlyph(char32_t ch, std::string& out);
  void showCursor(bool visible, std::string& out);

  Palette palette_;
  static constexpr size_t kLooks = static_cast<size_t>(Role::Count) * kFlagCombinations;
  CellStyle styles_[kLooks];  // by lookIndex
  // By lookIndex: one number for each distinct style, and for the look of a blank in it (its
  // background alone where nothing else shows on a blank), so cells compare in two loads.
  uint8_t styleIds_[kLooks];
  uint8_t blankIds_[kLooks];
  bool utf8_ = false;

  // What the terminal offers (raw bytes, padding dropped; empty: it has no such capability).
  bool ansiCursor_ = false;  // cup is ECMA-48's CSI row;column H: moves are written directly
  bool ansiRendition_ = false;  // attributes and colours are ECMA-48 SGR: one sequence a change
  bool backColourErase_ = false;  // erasing fills with the current background (bce)
  bool autoMargin_ = false;
  bool eatNewline_ = false;  // xenl: the last column can be written without a scroll
  bool hasEraseChars_ = false;
  bool hasCursorForward_ = false;
  bool hasCursorBack_ = false;  // cub1 is BS and cub is CSI n D
  uint8_t offCodes_ = 0;     // attributes ANSI can turn off one by one (underline, reverse)
  uint8_t supported_ = 0;    // attributes the terminal can show
  const char* cup_ = nullptr;  // the terminal's own formats, where they are not ECMA-48's
  const char* eraseCharsFormat_ = nullptr;
  std::string clear_, eraseLine_;
  std::string resetRendition_, defaultColours_, bold_, dim_, underline_, reverse_;
  std::string insertStart_, insertEnd_, insertChar_;
  std::string cursorHidden_, cursorShown_;
  std::string foregrounds_[16], backgrounds_[16];

  // What the terminal shows.
  int columns_ = 0;  // the part of the grid shown
  int rows_ = 0;
  bool valid_ = false;
  CellGrid shown_;          // a cell with ch 0 is unknown
  int cursorColumn_ = -1;   // -1: unknown
  int cursorRow_ = -1;
  bool styleKnown_ = false;
  CellStyle style_;
  int cursorVisible_ = -1;  // -1 unknown, 0 hidden, 1 shown
  char32_t lastGlyphIn_ = 0;
  char32_t lastGlyphOut_ = 0;
};

}  // namespace pm::terminal
