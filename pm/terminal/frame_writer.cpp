// frame_writer.cpp: the terminal backend's output. Curses keeps the terminal's modes and reads
// the keys; the frames are written here, from the window system's own grid, because curses would
// keep three more screen-sized copies, diff them again and format every move and colour through
// terminfo's interpreter (most of the start-up time and a third of the memory went there).
// Where the terminal's description uses ECMA-48's forms (every terminal emulator does), moves and
// renditions are written directly, one SGR sequence a change; anything else goes through the
// capability strings themselves.
// Longer than 500 lines on purpose: every part (the order cells go in, moves, renditions, line
// drawing) decides from the one record of what the terminal shows and where its cursor is, and
// split over files they would share all of that through a private header.
#include "pm/terminal/frame_writer.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "pm/core/utf8.h"
#include "pm/terminal/glyph_filter.h"
#include "pm/terminal/terminal_info.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>  // the capabilities by their fields: tigetstr searches them by name
#undef columns     // term.h's names for two capabilities, not ours
#undef lines

namespace pm::terminal {
namespace {

constexpr int kShortMove = 4;  // cells rewritten rather than jumped over
// Changed blanks worth an erase: to the end of the row (3 bytes), or of a count of cells, which
// leaves the cursor where it was and so costs a move past them as well.
constexpr int kEraseLineAtLeast = 3;
constexpr int kEraseCharsAtLeast = 12;
// Cells down a column written as one before the rows: a side of a window beside what it holds.
constexpr int kColumnAtLeast = 3;
// How far ahead (cells) a line glyph looks for the lines that would pay for the switch.
constexpr int kLinesLookAhead = 160;

bool present(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

bool is(const char* capability, const char* value) {
  return present(capability) && std::strcmp(capability, value) == 0;
}

// A capability's bytes, padding ("$<5>") dropped; empty when the terminal has none.
std::string bytesOf(const char* capability) {
  std::string result;
  if (!present(capability)) return result;
  for (const char* p = capability; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

// A parameterised capability with its arguments, padding dropped; empty without it.
std::string withParameters(const char* capability, int first, int second = 0) {
  if (!present(capability)) return {};
  const char* bytes = tiparm(capability, first, second);
  return bytes == nullptr ? std::string() : bytesOf(bytes);
}

void appendNumber(std::string& out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

int ansiColour(int16_t colour, int base) {  // base 30 (foreground) or 40 (background)
  if (colour < 0) return base + 9;
  if (colour < 8) return base + colour;
  return base + 60 + (colour - 8);  // 90-97, 100-107
}

}  // namespace

void FrameWriter::load(bool utf8) {
  utf8_ = utf8;
  lines_ = lineDrawingOf(termname(), utf8);
  const int colours = max_colors;
  const bool canColour = colours >= 8 && present(set_a_foreground) && present(set_a_background);
  palette_.load(canColour ? colours : 0);

  clear_ = bytesOf(clear_screen);
  eraseLine_ = bytesOf(clr_eol);
  resetRendition_ = bytesOf(exit_attribute_mode);
  defaultColours_ = bytesOf(orig_pair);
  bold_ = bytesOf(enter_bold_mode);
  dim_ = bytesOf(enter_dim_mode);
  underline_ = bytesOf(enter_underline_mode);
  reverse_ = bytesOf(enter_reverse_mode);
  insertStart_ = bytesOf(enter_insert_mode);
  insertEnd_ = bytesOf(exit_insert_mode);
  insertChar_ = bytesOf(insert_character);
  cursorHidden_ = bytesOf(cursor_invisible);
  cursorShown_ = bytesOf(cursor_normal);
  backColourErase_ = back_color_erase;
  autoMargin_ = auto_right_margin;
  eatNewline_ = eat_newline_glitch;

  supported_ = static_cast<uint8_t>(
      (bold_.empty() ? 0 : kStyleBold) | (dim_.empty() ? 0 : kStyleDim) |
      (underline_.empty() ? 0 : kStyleUnderline) | (reverse_.empty() ? 0 : kStyleReverse));
  for (size_t look = 0; look < kLooks; ++look) {
    CellStyle style = palette_.style(static_cast<Role>(look / kFlagCombinations),
                                     static_cast<uint8_t>(look % kFlagCombinations));
    style.attributes &= supported_;  // what the terminal cannot show is left out
    styles_[look] = style;
    size_t same = 0;
    while (!(styles_[same] == style)) ++same;
    styleIds_[look] = static_cast<uint8_t>(same);
    // Blanks that show only a background share the id of the first style with it.
    size_t blank = look;
    if (erasable(style)) {
      for (blank = 0; blank < look; ++blank) {
        if (erasable(styles_[blank]) && styles_[blank].background == style.background) break;
      }
    }
    blankIds_[look] = static_cast<uint8_t>(styleIds_[blank]);
  }

  // ECMA-48's forms, as every terminal emulator's description has them, are written directly.
  ansiCursor_ = is(cursor_address, "\033[%i%p1%d;%p2%dH");
  hasEraseChars_ = ansiCursor_ ? is(erase_chars, "\033[%p1%dX") : present(erase_chars);
  hasCursorForward_ = ansiCursor_ && is(parm_right_cursor, "\033[%p1%dC");
  hasCursorBack_ = ansiCursor_ && is(cursor_left, "\b") && is(parm_left_cursor, "\033[%p1%dD");
  hasCursorDown_ = ansiCursor_ && is(parm_down_cursor, "\033[%p1%dB");
  // A newline moves one row down where the terminal's cud1 is one and the tty sends it as it
  // is (curses' nonl() leaves output without its newline translation).
  termios modes{};
  newlineMovesDown_ = ansiCursor_ && is(cursor_down, "\n") &&
                      tcgetattr(STDOUT_FILENO, &modes) == 0 &&
                      ((modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0);
  const int16_t palette = colours >= 16 ? 16 : 8;
  bool ansiColours = !canColour || defaultColours_ == "\033[39;49m";
  for (int16_t colour : {int16_t{1}, static_cast<int16_t>(palette - 1)}) {
    if (!canColour || !ansiColours) break;
    std::string foreground = "\033[", background = "\033[";
    appendNumber(foreground, ansiColour(colour, 30));
    appendNumber(background, ansiColour(colour, 40));
    ansiColours = withParameters(set_a_foreground, colour) == foreground + "m" &&
                  withParameters(set_a_background, colour) == background + "m";
  }
  ansiRendition_ = ansiCursor_ && ansiColours && (bold_.empty() || bold_ == "\033[1m") &&
                   (dim_.empty() || dim_ == "\033[2m") &&
                   (underline_.empty() || underline_ == "\033[4m") &&
                   (reverse_.empty() || reverse_ == "\033[7m");
  offCodes_ = 0;
  if (ansiRendition_ && is(exit_underline_mode, "\033[24m")) offCodes_ |= kStyleUnderline;
  if (ansiRendition_ && is(exit_standout_mode, "\033[27m") && is(enter_standout_mode, "\033[7m")) {
    offCodes_ |= kStyleReverse;
  }
  // Anything else through the capability strings themselves.
  if (!ansiCursor_) {
    cup_ = cursor_address;
    eraseCharsFormat_ = present(erase_chars) ? erase_chars : nullptr;
  }
  if (canColour && !ansiRendition_) {
    for (int16_t colour = 0; colour < palette; ++colour) {
      foregrounds_[colour] = withParameters(set_a_foreground, colour);
      backgrounds_[colour] = withParameters(set_a_background, colour);
    }
  }
  forget();
  // Curses starts the terminal with sgr0, which selects the normal set where it has one.
  linesKnown_ = resetRendition_.find(lines_.exit) != std::string::npos;
}

void FrameWriter::forget() {
  valid_ = false;
  cursorColumn_ = cursorRow_ = -1;
  styleKnown_ = false;
  cursorVisible_ = -1;
  linesKnown_ = linesEnabled_ = linesOn_ = false;
}

void FrameWriter::leave(std::string& out) {
  leaveLines(out);
  out += resetRendition_;
  if (palette_.colour()) out += defaultColours_;
  if (!cursorShown_.empty()) out += cursorShown_;
  styleKnown_ = false;
  cursorVisible_ = -1;
}

// A blank can be made by erasing (which fills with the background alone) when nothing but the
// background shows on it: no reverse, no underline.
bool FrameWriter::erasable(const CellStyle& style) const {
  return (style.attributes & (kStyleReverse | kStyleUnderline)) == 0;
}

bool FrameWriter::looksSame(const Cell& shown, const Cell& wanted) const {
  if (shown.ch != wanted.ch || shown.ch == 0) return false;
  const size_t a = lookIndex(shown);
  const size_t b = lookIndex(wanted);
  return styleIds_[a] == styleIds_[b] || (shown.ch == U' ' && blankIds_[a] == blankIds_[b]);
}

bool FrameWriter::sameLook(const Cell& a, const Cell& b) const {
  if (a.ch == U' ' && b.ch == U' ') return blankIds_[lookIndex(a)] == blankIds_[lookIndex(b)];
  return styleIds_[lookIndex(a)] == styleIds_[lookIndex(b)];
}

bool FrameWriter::needsWriting(const CellGrid& grid, int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return false;
  if (!wholeFrame_) {
    const RowChange change = grid.changed(row);
    if (column < change.first || column >= change.end) return false;
  }
  const Cell& wanted = grid.at(column, row);
  const Cell& shown = shown_.at(column, row);
  return !(shown == wanted) && !looksSame(shown, wanted);
}

void FrameWriter::frame(const CellGrid& grid, int columns, int rows, const Caret& caret,
                        std::string& out) {
  columns_ = std::max(0, std::min(columns, grid.columns()));
  rows_ = std::max(0, std::min(rows, grid.rows()));
  const bool cleared = !valid_ || shown_.columns() != columns_ || shown_.rows() != rows_;
  if (cleared) clearScreen(grid, out);
  wholeFrame_ = cleared;
  if (lines_.usable && !linesKnown_) {
    out += lines_.exit;
    linesKnown_ = true;
    linesOn_ = false;
  }
  writeColumns(grid, out);
  // Only the cells the grid marks as changed can differ from what the terminal shows, so a
  // keystroke costs the same on any size of screen.
  for (int row = 0; row < rows_; ++row) {
    const RowChange change = cleared ? RowChange{0, columns_} : grid.changed(row);
    if (change.any()) writeRow(grid, row, change.first, std::min(change.end, columns_), out);
  }
  // Between frames the terminal is in its normal set, so that whatever else writes to it
  // (a message at the end, the shell after a suspend) shows as text.
  leaveLines(out);
  const bool caretShown = caret.visible && caret.column >= 0 && caret.row >= 0 &&
                          caret.column < columns_ && caret.row < rows_;
  if (caretShown) moveTo(grid, caret.column, caret.row, out);
  showCursor(caretShown, out);
}

// Clears the screen in the colours of the top left cell where the terminal erases with the
// background, so that only what differs from that blank needs sending.
void FrameWriter::clearScreen(const CellGrid& grid, std::string& out) {
  shown_.resize(columns_, rows_);
  Cell blank;
  blank.ch = 0;  // unknown: every cell is sent
  if (!clear_.empty()) {
    CellStyle clearStyle;  // the terminal's own colours
    if (backColourErase_ && columns_ > 0 && rows_ > 0 && erasable(styleOf(grid.at(0, 0)))) {
      clearStyle = styleOf(grid.at(0, 0));
      blank = grid.at(0, 0);
      blank.ch = U' ';
    }
    setStyle(clearStyle, out);
    out += clear_;
    cursorColumn_ = cursorRow_ = 0;
  }
  for (int row = 0; row < shown_.rows(); ++row) {
    for (int column = 0; column < shown_.columns(); ++column) shown_.at(column, row) = blank;
  }
  valid_ = true;
}

void FrameWriter::writeRow(const CellGrid& grid, int row, int first, int end, std::string& out) {
  const int columns = columns_;
  for (int column = first; column < end; ++column) {
    const Cell& wanted = grid.at(column, row);
    const Cell& shown = shown_.at(column, row);
    if (shown == wanted || looksSame(shown, wanted)) continue;
    const CellStyle& style = styleOf(wanted);
    const bool canErase = wanted.ch == U' ' && erasable(style) &&
                          (backColourErase_ || style == CellStyle{}) &&
                          (hasEraseChars_ || !eraseLine_.empty());
    if (canErase) {
      // The run of blanks of this background from here, and how many of them are wrong.
      int end = column;
      int wrong = 0;
      while (end < columns) {
        const Cell& next = grid.at(end, row);
        const CellStyle& nextStyle = styleOf(next);
        if (next.ch != U' ' || !erasable(nextStyle) || nextStyle.background != style.background) {
          break;
        }
        if (!looksSame(shown_.at(end, row), next)) ++wrong;
        ++end;
      }
      const bool toEnd = end == columns && !eraseLine_.empty();
      if (toEnd ? wrong >= kEraseLineAtLeast : hasEraseChars_ && wrong >= kEraseCharsAtLeast) {
        moveTo(grid, column, row, out);
        if (backColourErase_) {
          setBlankStyle(style, textFollows(grid, end, row, style), out);
        } else {
          setStyle(style, out);
        }
        if (toEnd) {
          out += eraseLine_;
        } else if (ansiCursor_) {
          out += "\033[";
          appendNumber(out, end - column);
          out += 'X';
        } else {
          out += withParameters(eraseCharsFormat_, end - column);
        }
        for (int erased = column; erased < end; ++erased)
          shown_.at(erased, row) = grid.at(erased, row);
        column = end - 1;
        continue;
      }
    }
    writeCell(grid, column, row, out);
  }
}

void FrameWriter::writeColumns(const CellGrid& grid, std::string& out) {
  // Only the columns some row has changed are looked at: a keystroke's frame stays as cheap on
  // a large screen as on a small one.
  int left = wholeFrame_ ? 0 : columns_, right = wholeFrame_ ? columns_ : 0;
  for (int row = 0; row < rows_ && !wholeFrame_; ++row) {
    const RowChange& change = grid.changed(row);
    if (!change.any()) continue;
    left = std::min(left, change.first);
    right = std::max(right, change.end);
  }
  for (int column = left; column < right && column + 1 < columns_; ++column) {
    for (int row = 0; row < rows_;) {
      if (!columnCandidate(grid, column, row)) {
        ++row;
        continue;
      }
      const Cell& first = grid.at(column, row);
      int end = row + 1;
      int lineGlyphs = lines_.byteFor(first.ch) != 0;
      while (end < rows_ && columnCandidate(grid, column, end) &&
             sameLook(grid.at(column, end), first)) {
        lineGlyphs += lines_.byteFor(grid.at(column, end).ch) != 0;
        ++end;
      }
      if (end - row >= kColumnAtLeast) {
        // Each line glyph saves two bytes of its UTF-8 form; the switch costs its two sequences.
        const bool pays = lines_.usable && 2 * static_cast<size_t>(lineGlyphs) >
                                               lines_.enter.size() + lines_.exit.size();
        for (int r = row; r < end; ++r)
          writeCell(grid, column, r, out, pays ? Lines::Enter : Lines::Stay);
      }
      row = end;
    }
  }
}

bool FrameWriter::columnCandidate(const CellGrid& grid, int column, int row) const {
  if (!needsWriting(grid, column, row)) return false;
  const Cell& cell = grid.at(column, row);
  for (int side : {column - 1, column + 1}) {
    if (needsWriting(grid, side, row) && sameLook(grid.at(side, row), cell)) return false;
  }
  return true;
}

// Whether switching to the line-drawing set at this cell pays: the line glyphs still to be
// sent before the next character the set cannot show each save two bytes of their UTF-8
// form, against the switch in and back.
bool FrameWriter::linesPay(const CellGrid& grid, int column, int row) const {
  const size_t cost =
      lines_.enter.size() + lines_.exit.size() + (linesEnabled_ ? 0 : lines_.enable.size());
  size_t saved = 0;
  int looked = 0;
  for (int r = row; r < rows_; ++r) {
    for (int c = r == row ? column : 0; c < columns_; ++c) {
      if (++looked > kLinesLookAhead) return false;
      if (!needsWriting(grid, c, r)) continue;
      const char32_t ch = grid.at(c, r).ch;
      if (lines_.byteFor(ch) != 0) {
        saved += 2;
        if (saved > cost) return true;
      } else if (!LineDrawing::showsAsItself(ch)) {
        return false;
      }
    }
  }
  return false;
}

void FrameWriter::writeCell(const CellGrid& grid, int column, int row, std::string& out,
                            Lines lines) {
  const bool lastCell = row == rows_ - 1 && column == columns_ - 1;
  if (lastCell && autoMargin_ && !eatNewline_) {
    writeLastCell(grid, column, row, out);
    return;
  }
  const Cell& wanted = grid.at(column, row);
  moveTo(grid, column, row, out);
  const CellStyle& style = styleOf(wanted);
  if (wanted.ch == U' ' && erasable(style)) {
    setBlankStyle(style, textFollows(grid, column + 1, row, style), out);
  } else {
    setStyle(style, out);
  }
  bool enterLines = false;
  if (lines_.usable && !linesOn_ && lines_.byteFor(wanted.ch) != 0) {
    enterLines = lines == Lines::Enter || (lines == Lines::Ask && linesPay(grid, column, row));
  }
  putGlyph(wanted.ch, out, enterLines);
  shown_.at(column, row) = wanted;
  // After the last column the terminal's cursor is either wrapped or pending: not relied on.
  if (++cursorColumn_ >= columns_) cursorColumn_ = cursorRow_ = -1;
}

// A terminal that scrolls when its bottom right cell is written: the cell is written one to the
// left and the one that belongs there inserted before it, which pushes it into place.
void FrameWriter::writeLastCell(const CellGrid& grid, int column, int row, std::string& out) {
  if (column == 0 || (insertChar_.empty() && insertStart_.empty())) return;  // left as it is
  const Cell& wanted = grid.at(column, row);
  const Cell& before = grid.at(column - 1, row);
  moveTo(grid, column - 1, row, out);
  setStyle(styleOf(wanted), out);
  putGlyph(wanted.ch, out);
  cursorColumn_ = cursorRow_ = -1;
  moveTo(grid, column - 1, row, out);
  setStyle(styleOf(before), out);
  if (!insertStart_.empty()) {
    out += insertStart_;
    putGlyph(before.ch, out);
    out += insertEnd_;
  } else {
    out += insertChar_;
    putGlyph(before.ch, out);
  }
  shown_.at(column, row) = wanted;
  shown_.at(column - 1, row) = before;
  cursorColumn_ = cursorRow_ = -1;
}

void FrameWriter::moveTo(const CellGrid& grid, int column, int row, std::string& out) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  if (cursorRow_ == row && cursorColumn_ >= 0 && column > cursorColumn_) {
    // A few cells that already show what they should and look the same written again in
    // the current style: write them again.
    bool rewrite = column - cursorColumn_ <= kShortMove && styleKnown_;
    for (int between = cursorColumn_; rewrite && between < column; ++between) {
      const Cell& cell = grid.at(between, row);
      const CellStyle& style = styleOf(cell);
      rewrite = looksSame(shown_.at(between, row), cell) &&
                (style == style_ || (cell.ch == U' ' && erasable(style) && erasable(style_) &&
                                     style.background == style_.background));
    }
    if (rewrite) {
      for (int between = cursorColumn_; between < column; ++between) {
        putGlyph(grid.at(between, row).ch, out);
      }
      cursorColumn_ = column;
      return;
    }
    if (hasCursorForward_ && ansiCursor_) {
      out += "\033[";
      if (column - cursorColumn_ > 1) appendNumber(out, column - cursorColumn_);
      out += 'C';
      cursorColumn_ = column;
      return;
    }
  }
  if (row == cursorRow_ + 1 && cursorRow_ >= 0 && (hasCursorDown_ || newlineMovesDown_) &&
      column <= cursorColumn_ && cursorColumn_ - column <= kShortMove &&
      (column == cursorColumn_ || hasCursorBack_)) {
    // Down a column, as a window's side is written: back a few cells and one row down.
    out.append(static_cast<size_t>(cursorColumn_ - column), '\b');
    out += newlineMovesDown_ ? "\n" : "\033[B";
    cursorColumn_ = column;
    cursorRow_ = row;
    return;
  }
  if (cursorRow_ == row && column < cursorColumn_ && hasCursorBack_) {
    // Back along the row, as a caret moved by a typed key is: a few backspaces or one move.
    const int back = cursorColumn_ - column;
    if (back <= kShortMove) {
      out.append(static_cast<size_t>(back), '\b');
    } else {
      out += "\033[";
      appendNumber(out, back);
      out += 'D';
    }
    cursorColumn_ = column;
    return;
  }
  if (ansiCursor_) {
    out += "\033[";
    if (row > 0 || column > 0) appendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      appendNumber(out, column + 1);
    }
    out += 'H';
  } else {
    out += withParameters(cup_, row, column);
  }
  cursorColumn_ = column;
  cursorRow_ = row;
}

void FrameWriter::setStyle(const CellStyle& style, std::string& out) {
  if (styleKnown_ && style == style_) return;
  if (ansiRendition_) {
    setStyleAnsi(style, out);
  } else {
    // Through the capability strings: everything off, then on what the style has.
    out += resetRendition_;
    if (palette_.colour()) out += defaultColours_;
    if (style.attributes & kStyleBold) out += bold_;
    if (style.attributes & kStyleDim) out += dim_;
    if (style.attributes & kStyleUnderline) out += underline_;
    if (style.attributes & kStyleReverse) out += reverse_;
    if (style.foreground >= 0 && style.foreground < 16) out += foregrounds_[style.foreground];
    if (style.background >= 0 && style.background < 16) out += backgrounds_[style.background];
  }
  style_ = style;
  styleKnown_ = true;
}

// One SGR sequence: what changes, or a reset and the whole style where an attribute must go
// that ECMA-48 cannot turn off alone on this terminal (bold and dim share their "off").
void FrameWriter::setStyleAnsi(const CellStyle& style, std::string& out) {
  const uint8_t off = styleKnown_ ? static_cast<uint8_t>(style_.attributes & ~style.attributes) : 0;
  const bool reset = !styleKnown_ || (off & ~offCodes_) != 0;
  CellStyle from = reset ? CellStyle{} : style_;
  out += "\033[";
  const size_t start = out.size();
  auto add = [&out, start](int code) {
    if (out.size() > start) out += ';';
    appendNumber(out, code);
  };
  if (reset) {
    add(0);
  } else {
    if (off & kStyleUnderline) add(24);
    if (off & kStyleReverse) add(27);
    from.attributes = static_cast<uint8_t>(from.attributes & ~off);
  }
  const uint8_t on = static_cast<uint8_t>(style.attributes & ~from.attributes);
  if (on & kStyleBold) add(1);
  if (on & kStyleDim) add(2);
  if (on & kStyleUnderline) add(4);
  if (on & kStyleReverse) add(7);
  if (style.foreground != from.foreground) add(ansiColour(style.foreground, 30));
  if (style.background != from.background) add(ansiColour(style.background, 40));
  out += 'm';
}

// Whether the first cell after the blanks from column on is one to send in this style: then a
// blank takes the whole style rather than only its background.
bool FrameWriter::textFollows(const CellGrid& grid, int column, int row,
                              const CellStyle& style) const {
  int next = column;
  while (next < columns_ && grid.at(next, row).ch == U' ' &&
         erasable(styleOf(grid.at(next, row))) &&
         styleOf(grid.at(next, row)).background == style.background) {
    ++next;
  }
  return next < columns_ && needsWriting(grid, next, row) && styleOf(grid.at(next, row)) == style;
}

// Where the background must change: the blank's own style when text in it follows, otherwise
// whichever of that and keeping the foreground is shorter.
void FrameWriter::setBlankStyle(const CellStyle& style, bool textFollows, std::string& out) {
  if (!styleKnown_ || !erasable(style_) || !ansiRendition_) {
    setStyle(style, out);
    return;
  }
  if (style_.background == style.background) return;
  if (textFollows) {
    setStyle(style, out);
    return;
  }
  CellStyle kept = style_;
  kept.background = style.background;
  std::string whole, background;
  setStyleAnsi(style, whole);
  setStyleAnsi(kept, background);
  setStyle(background.size() < whole.size() ? kept : style, out);
}

void FrameWriter::leaveLines(std::string& out) {
  if (!linesOn_) return;
  out += lines_.exit;
  linesOn_ = false;
}

void FrameWriter::putGlyph(char32_t ch, std::string& out, bool enterLines) {
  if (lines_.usable) {
    const char line = lines_.byteFor(ch);
    if (line != 0 && (linesOn_ || enterLines)) {
      if (!linesOn_) {
        if (!linesEnabled_) out += lines_.enable;
        linesEnabled_ = true;
        out += lines_.enter;
        linesOn_ = true;
      }
      out += line;
      return;
    }
    if (linesOn_ && !LineDrawing::showsAsItself(ch)) leaveLines(out);
  }
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
    return;
  }
  if (ch != lastGlyphIn_) {  // runs of one glyph (lines, shades) ask wcwidth once
    lastGlyphIn_ = ch;
    lastGlyphOut_ = displayGlyph(ch, utf8_);
  }
  if (utf8_) {
    appendUtf8(out, lastGlyphOut_);
  } else {
    out += static_cast<char>(lastGlyphOut_);
  }
}

void FrameWriter::showCursor(bool visible, std::string& out) {
  if (cursorVisible_ == static_cast<int>(visible)) return;
  out += visible ? cursorShown_ : cursorHidden_;
  cursorVisible_ = visible ? 1 : 0;
}

}  // namespace pm::terminal
