// frame_writer.h: turns the composed cell grid into the bytes that make the terminal show it,
// from the terminal's own description (terminfo): only the cells that look different from what
// the terminal shows, with the fewest cursor moves and attribute changes its capabilities
// allow, appended to one buffer that the backend sends in one write a frame.
#pragma once

#include <string>

#include "pm/backend/backend.h"
#include "pm/terminal/line_drawing.h"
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
  bool sameLook(const Cell& a, const Cell& b) const;  // two wanted cells, in one style
  // A cell this frame must send: marked as changed (or the screen was cleared) and not
  // looking as the terminal shows it.
  bool needsWriting(const CellGrid& grid, int column, int row) const;
  bool erasable(const CellStyle& style) const;
  void clearScreen(const CellGrid& grid, std::string& out);
  // Brings columns [first, end) of a row up to date (an erased run of blanks may go further).
  void writeRow(const CellGrid& grid, int row, int first, int end, std::string& out);
  // Cells that stand apart from both neighbours in their row, the same look down a column (a
  // window's side, a shadow), written top to bottom before the rows, in one style.
  void writeColumns(const CellGrid& grid, std::string& out);
  bool columnCandidate(const CellGrid& grid, int column, int row) const;
  // How a line glyph is written where the terminal is not in the line-drawing set: switched to
  // it if the lines ahead pay for the switch (Ask), or as it is told.
  enum class Lines { Ask, Enter, Stay };
  void writeCell(const CellGrid& grid, int column, int row, std::string& out,
                 Lines lines = Lines::Ask);
  bool linesPay(const CellGrid& grid, int column, int row) const;
  void writeLastCell(const CellGrid& grid, int column, int row, std::string& out);
  void moveTo(const CellGrid& grid, int column, int row, std::string& out);
  void setStyle(const CellStyle& style, std::string& out);
  void setStyleAnsi(const CellStyle& style, std::string& out);
  // For a blank: only its background shows, so a style with that background is kept.
  void setBlankStyle(const CellStyle& style, bool textFollows, std::string& out);
  bool textFollows(const CellGrid& grid, int column, int row, const CellStyle& style) const;
  void putGlyph(char32_t ch, std::string& out, bool enterLines = false);
  void leaveLines(std::string& out);
  void showCursor(bool visible, std::string& out);

  Palette palette_;
  static constexpr size_t kLooks = static_cast<size_t>(Role::Count) * kFlagCombinations;
  CellStyle styles_[kLooks];  // by lookIndex
  // By lookIndex: one number for each distinct style, and for the look of a blank in it (its
  // background alone where nothing else shows on a blank), so cells compare in two loads.
  uint8_t styleIds_[kLooks];
  uint8_t blankIds_[kLooks];
  bool utf8_ = false;
  LineDrawing lines_;

  // What the terminal offers (raw bytes, padding dropped; empty: it has no such capability).
  bool ansiCursor_ = false;       // cup is ECMA-48's CSI row;column H: moves are written directly
  bool ansiRendition_ = false;    // attributes and colours are ECMA-48 SGR: one sequence a change
  bool backColourErase_ = false;  // erasing fills with the current background (bce)
  bool autoMargin_ = false;
  bool eatNewline_ = false;  // xenl: the last column can be written without a scroll
  bool hasEraseChars_ = false;
  bool hasCursorForward_ = false;
  bool hasCursorBack_ = false;     // cub1 is BS and cub is CSI n D
  bool hasCursorDown_ = false;     // cud is CSI n B
  bool newlineMovesDown_ = false;  // a newline is a line feed alone (not at the last row)
  uint8_t offCodes_ = 0;           // attributes ANSI can turn off one by one (underline, reverse)
  uint8_t supported_ = 0;          // attributes the terminal can show
  const char* cup_ = nullptr;      // the terminal's own formats, where they are not ECMA-48's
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
  bool wholeFrame_ = false;  // this frame sends every cell (the screen was cleared)
  CellGrid shown_;           // a cell with ch 0 is unknown
  int cursorColumn_ = -1;    // -1: unknown
  int cursorRow_ = -1;
  bool styleKnown_ = false;
  CellStyle style_;
  int cursorVisible_ = -1;     // -1 unknown, 0 hidden, 1 shown
  bool linesOn_ = false;       // in the line-drawing set (only ever within a frame)
  bool linesKnown_ = false;    // whether the terminal is known to be in its normal set
  bool linesEnabled_ = false;  // enacs sent
  char32_t lastGlyphIn_ = 0;
  char32_t lastGlyphOut_ = 0;
};

}  // namespace pm::terminal
