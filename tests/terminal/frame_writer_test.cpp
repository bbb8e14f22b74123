// frame_writer_test.cpp: the frame writer's bytes played on a model of an ECMA-48 terminal
// (cursor moves, line feeds, erases with the background colour, SGR, DEC line drawing): after
// every frame of a long random sequence the model must show what the grid holds, in each
// cell's style, on a colour terminal, an 8-colour one, one whose description takes the
// capability strings' own path and ones that draw lines through DEC line drawing, with a tty
// that sends a newline as it is and one that does not. On a 16-colour terminal no frame after
// the first resets the attributes to leave bold.
#include "pm/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>
#undef columns  // term.h's capability names, not ours
#undef lines

namespace pm::terminal {
namespace {

// What a terminal shows in one cell.
struct Shown {
  char32_t ch = U' ';
  CellStyle style;
};

class TerminalModel {
 public:
  TerminalModel(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {}

  void play(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = escape(bytes, i + 1);
      } else if (byte == 0x08) {  // BS: one column left, never past the first
        if (column_ > 0 && !pendingWrap_) --column_;
        pendingWrap_ = false;
        ++i;
      } else if (byte == 0x0A) {  // LF without the tty's translation: one row down
        if (row_ >= rows_ - 1) fault_ = "a line feed on the last row scrolls the screen";
        else ++row_;
        pendingWrap_ = false;
        ++i;
      } else if (byte == 0x0E || byte == 0x0F) {  // SO and SI: G1 or G0 into use
        shifted_ = byte == 0x0E;
        ++i;
      } else if (byte < 0x20) {
        ++i;  // BEL and the like change nothing here
      } else {
        put(decode(bytes, i));
      }
    }
  }
  const Shown& at(int column, int row) const { return cells_[row * columns_ + column]; }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  bool cursorVisible() const { return cursorVisible_; }
  const std::string& fault() const { return fault_; }
  bool inLineDrawing() const { return shifted_ ? g1Lines_ : g0Lines_; }

 private:
  static char32_t decode(const std::string& bytes, size_t& i) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t ch = lead & (0x3F >> more);
    while (more-- > 0 && i < bytes.size()) ch = (ch << 6) | (bytes[i++] & 0x3F);
    return ch;
  }

  void put(char32_t ch) {
    if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_ || pendingWrap_) {
      fault_ = "a character written outside the screen (or wrapped past its last column)";
      return;
    }
    if ((shifted_ ? g1Lines_ : g0Lines_) && ch >= 0x5F && ch <= 0x7E) ch = lineGlyph(ch);
    cells_[row_ * columns_ + column_] = Shown{ch, style_};
    if (column_ < columns_ - 1) ++column_;
    else pendingWrap_ = true;
  }

  void erase(int from, int count) {
    for (int column = from; column < from + count && column < columns_; ++column) {
      Shown blank;
      blank.style.background = style_.background;  // what an erase keeps: the background
      cells_[row_ * columns_ + column] = blank;
    }
  }

  size_t escape(const std::string& bytes, size_t i) {
    if (i >= bytes.size()) return i;
    const char kind = bytes[i];
    if (kind == '(' || kind == ')') {  // G0 or G1: '0' DEC line drawing, 'B' ASCII
      if (i + 1 < bytes.size()) (kind == '(' ? g0Lines_ : g1Lines_) = bytes[i + 1] == '0';
      return i + 2;
    }
    if (kind == ']') {  // OSC, to BEL
      while (i < bytes.size() && bytes[i] != '\a') ++i;
      return i + 1;
    }
    if (kind != '[') return i + 1;  // ESC = and ESC >
    ++i;
    bool priv = false;
    if (i < bytes.size() && bytes[i] == '?') priv = true, ++i;
    std::vector<int> parameters{0};
    while (i < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
      if (bytes[i] == ';') parameters.push_back(0);
      else parameters.back() = parameters.back() * 10 + (bytes[i] - '0');
      ++i;
    }
    const char final = bytes[i];
    pendingWrap_ = pendingWrap_ && final == 'm';
    auto first = [&](int otherwise) { return parameters[0] == 0 ? otherwise : parameters[0]; };
    if (priv) {
      if (final == 'l' && parameters[0] == 25) cursorVisible_ = false;
      if (final == 'h' && parameters[0] == 25) cursorVisible_ = true;
    } else if (final == 'H') {
      row_ = first(1) - 1;
      column_ = (parameters.size() > 1 && parameters[1] > 0 ? parameters[1] : 1) - 1;
    } else if (final == 'C') {
      column_ += first(1);
    } else if (final == 'B') {
      row_ = std::min(rows_ - 1, row_ + first(1));
    } else if (final == 'D') {
      column_ = std::max(0, column_ - first(1));
    } else if (final == 'X') {
      erase(column_, first(1));
    } else if (final == 'K') {
      erase(column_, columns_ - column_);
    } else if (final == 'J') {  // 0: from the cursor to the end, 2: all
      const int row = row_;
      erase(parameters[0] == 2 ? 0 : column_, columns_);
      for (row_ = parameters[0] == 2 ? 0 : row + 1; row_ < rows_; ++row_) erase(0, columns_);
      row_ = row;
    } else if (final == 'm') {
      rendition(parameters);
    }
    return i + 1;
  }

  void rendition(const std::vector<int>& parameters) {
    for (int code : parameters) {
      if (code == 0) style_ = CellStyle{};
      else if (code == 1) style_.attributes |= kStyleBold;
      else if (code == 2) style_.attributes |= kStyleDim;
      else if (code == 4) style_.attributes |= kStyleUnderline;
      else if (code == 7) style_.attributes |= kStyleReverse;
      else if (code == 22) style_.attributes &= ~(kStyleBold | kStyleDim);
      else if (code == 24) style_.attributes &= ~kStyleUnderline;
      else if (code == 27) style_.attributes &= ~kStyleReverse;
      else if (code >= 30 && code <= 37) style_.foreground = static_cast<int16_t>(code - 30);
      else if (code == 39) style_.foreground = kDefaultColour;
      else if (code >= 40 && code <= 47) style_.background = static_cast<int16_t>(code - 40);
      else if (code == 49) style_.background = kDefaultColour;
      else if (code >= 90 && code <= 97) style_.foreground = static_cast<int16_t>(code - 82);
      else if (code >= 100 && code <= 107) style_.background = static_cast<int16_t>(code - 92);
      else fault_ = "an SGR code the model does not know: " + std::to_string(code);
    }
  }

  // The VT100's line drawing for the bytes it replaces; a byte the writer should never send
  // in the set shows as a marker.
  static char32_t lineGlyph(char32_t ch) {
    switch (ch) {
      case 'q': return U'─';
      case 'x': return U'│';
      case 'l': return U'┌';
      case 'k': return U'┐';
      case 'm': return U'└';
      case 'j': return U'┘';
      case 't': return U'├';
      case 'u': return U'┤';
      case 'w': return U'┬';
      case 'v': return U'┴';
      case 'n': return U'┼';
      default: return U'\uFFFD';
    }
  }

  int columns_, rows_;
  std::vector<Shown> cells_;
  bool g0Lines_ = false, g1Lines_ = false, shifted_ = false;
  int column_ = 0, row_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  CellStyle style_;
  std::string fault_;
};

bool loadTerminal(const char* name) {
  int status = 0;
  return setupterm(name, -1, &status) == OK;
}

// What a cell must look like on the model: its glyph in its style; a blank shows only its
// background unless it is reversed or underlined.
bool looksRight(const Shown& shown, const Cell& cell, const CellStyle& style) {
  if (shown.ch != cell.ch) return false;
  if (shown.style == style) return true;
  const uint8_t visible = kStyleReverse | kStyleUnderline;
  return cell.ch == U' ' && (style.attributes & visible) == 0 &&
         (shown.style.attributes & visible) == 0 && shown.style.background == style.background;
}

// Loads the writer with a pseudo-terminal on standard output whose tty sends a newline as it
// is, as curses' nonl() leaves it, or with standard output as the test has it.
bool loadWithNewlines(FrameWriter& writer, bool untranslated) {
  if (!untranslated) {
    writer.load(true);
    return true;
  }
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  termios modes{};
  bool done = false;
  if (slave >= 0 && tcgetattr(slave, &modes) == 0) {
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    const int saved = dup(STDOUT_FILENO);
    if (tcsetattr(slave, TCSANOW, &modes) == 0 && saved >= 0 && dup2(slave, STDOUT_FILENO) >= 0) {
      writer.load(true);
      done = true;
    }
    if (saved >= 0) {
      dup2(saved, STDOUT_FILENO);
      close(saved);
    }
  }
  if (slave >= 0) close(slave);
  close(master);
  return done;
}

class FrameWriterTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(FrameWriterTest, EveryFrameShowsTheGridOnTheModelTerminal) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* name = std::get<0>(GetParam());
  if (!loadTerminal(name)) GTEST_SKIP() << "no terminfo entry " << name;
  constexpr int kColumns = 30, kRows = 8;
  FrameWriter writer;
  if (!loadWithNewlines(writer, std::get<1>(GetParam()))) GTEST_SKIP() << "no pseudo-terminal";
  Palette palette;
  palette.load(tigetnum("colors") >= 8 ? tigetnum("colors") : 0);
  // The writer drops what the terminal cannot show; the model shows what it was sent.
  const uint8_t supported = static_cast<uint8_t>(
      (tigetstr("bold") ? kStyleBold : 0) | (tigetstr("dim") ? kStyleDim : 0) |
      (tigetstr("smul") ? kStyleUnderline : 0) | (tigetstr("rev") ? kStyleReverse : 0));

  std::mt19937 random(17);
  // '^' is the last character DEC line drawing leaves as it is, '_' the first it replaces.
  const char32_t glyphs[] = {U' ', U' ', U' ', U'a', U'Z', U'─', U'│',
                             U'┘', U'─', U'^', U'_', U'░', U'é'};
  CellGrid grid(kColumns, kRows);
  TerminalModel model(kColumns, kRows);
  for (int step = 0; step < 300; ++step) {
    // A rectangle of one role and glyph (a window), then a few single cells (text, flags).
    const int left = random() % kColumns, top = random() % kRows;
    const int width = 1 + random() % (kColumns - left), height = 1 + random() % (kRows - top);
    const auto role = static_cast<Role>(random() % static_cast<int>(Role::Count));
    const char32_t fill = glyphs[random() % 3 == 0 ? random() % std::size(glyphs) : 0];
    // Every cell written is marked, as the painting layer marks it.
    for (int row = top; row < top + height; ++row) {
      for (int column = left; column < left + width; ++column)
        grid.at(column, row) = Cell{fill, role, 0};
      grid.touch(row, left, left + width);
    }
    for (int n = random() % 6; n > 0; --n) {
      const int column = random() % kColumns, row = random() % kRows;
      Cell& cell = grid.at(column, row);
      cell.ch = glyphs[random() % std::size(glyphs)];
      cell.flags = static_cast<uint8_t>(random() % 8);
      grid.touch(row, column, column + 1);
    }
    Caret caret;
    caret.visible = random() % 2 == 0;
    caret.column = random() % kColumns;
    caret.row = random() % kRows;
    if (step % 97 == 50) writer.forget();  // Ctrl+L: all again

    std::string bytes;
    writer.frame(grid, kColumns, kRows, caret, bytes);
    model.play(bytes);
    ASSERT_EQ(model.fault(), "") << "step " << step;
    ASSERT_FALSE(model.inLineDrawing()) << "a frame ends in line drawing, step " << step;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const Cell& cell = grid.at(column, row);
        CellStyle style = palette.style(cell.role, cell.flags);
        style.attributes &= supported;
        ASSERT_TRUE(looksRight(model.at(column, row), cell, style))
            << name << " step " << step << ": cell " << column << "," << row << " shows U+"
            << std::hex << static_cast<unsigned>(model.at(column, row).ch) << " for U+"
            << static_cast<unsigned>(cell.ch) << std::dec << " role " << static_cast<int>(cell.role)
            << " flags " << static_cast<int>(cell.flags);
      }
    }
    if (tigetstr("civis") != nullptr) {
      EXPECT_EQ(model.cursorVisible(), caret.visible) << "step " << step;
    }
    if (caret.visible) {
      EXPECT_EQ(model.cursorColumn(), caret.column) << "step " << step;
      EXPECT_EQ(model.cursorRow(), caret.row) << "step " << step;
    }
    std::string again;  // the same cells still marked: they are compared, and all look right
    writer.frame(grid, kColumns, kRows, caret, again);
    EXPECT_EQ(again, "") << "an unchanged frame sends nothing, step " << step;
    grid.clearChanges();
  }
  del_curterm(cur_term);
}

INSTANTIATE_TEST_SUITE_P(Terminals, FrameWriterTest,
                         ::testing::Combine(::testing::Values("xterm-256color", "xterm", "vt100",
                                                              "xterm-mono", "tmux-256color",
                                                              "screen", "linux"),
                                            ::testing::Bool()));

// Lines go through DEC line drawing where the terminal is known to show it in UTF-8, and only
// where the run of lines pays for the switch in and out: a lone vertical edge between letters
// stays three bytes of UTF-8 rather than seven.
TEST(FrameWriter, LinesGoThroughDecLineDrawingWhereTheTerminalShowsItAndItPays) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const struct {
    const char* term;
    const char* noUtf8Acs;  // NCURSES_NO_UTF8_ACS, or nullptr for none
    bool lineDrawing;
  } cases[] = {{"xterm-256color", nullptr, true}, {"tmux-256color", nullptr, true},
               {"screen", nullptr, false},        {"linux", nullptr, false},
               {"vt100", nullptr, false},         {"xterm-256color", "1", false},
               {"xterm-256color", "0", true}};
  for (const auto& c : cases) {
    if (!loadTerminal(c.term)) continue;
    if (c.noUtf8Acs != nullptr) {
      setenv("NCURSES_NO_UTF8_ACS", c.noUtf8Acs, 1);
    } else {
      unsetenv("NCURSES_NO_UTF8_ACS");
    }
    const std::string enter = tigetstr("smacs") && tigetstr("smacs") != reinterpret_cast<char*>(-1)
                                  ? tigetstr("smacs")
                                  : "";
    FrameWriter writer;
    writer.load(true);
    CellGrid grid(30, 6);
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 30; ++column)
        grid.at(column, row) = Cell{U' ', Role::Window, 0};
    }
    for (int column = 1; column < 29; ++column)
      grid.at(column, 0).ch = grid.at(column, 5).ch = U'─';
    for (int row = 1; row < 5; ++row) grid.at(0, row).ch = grid.at(29, row).ch = U'│';
    grid.at(0, 0).ch = U'┌';
    grid.at(29, 0).ch = U'┐';
    grid.at(0, 5).ch = U'└';
    grid.at(29, 5).ch = U'┘';
    std::string box;
    writer.frame(grid, 30, 6, Caret{}, box);
    grid.clearChanges();
    const bool switched = !enter.empty() && box.find(enter) != std::string::npos;
    EXPECT_EQ(switched, c.lineDrawing) << c.term << ": " << testing::PrintToString(box);
    EXPECT_EQ(box.find("─") == std::string::npos, c.lineDrawing)
        << c.term << ": " << testing::PrintToString(box);

    const char32_t row[] = {U'a', U'b', U'│', U'c', U'd'};
    for (int column = 0; column < 5; ++column) grid.at(10 + column, 2).ch = row[column];
    grid.touch(2, 10, 15);
    std::string edge;
    writer.frame(grid, 30, 6, Caret{}, edge);
    EXPECT_NE(edge.find("ab│cd"), std::string::npos)
        << c.term << ": " << testing::PrintToString(edge);
    del_curterm(cur_term);
  }
  unsetenv("NCURSES_NO_UTF8_ACS");
}

TEST(FrameWriter, BoldIsABrightColourNotAResetOnASixteenColourTerminal) {
  if (!loadTerminal("xterm-256color")) GTEST_SKIP() << "no terminfo entry xterm-256color";
  FrameWriter writer;
  writer.load(true);
  CellGrid grid(20, 3);
  std::string first;
  writer.frame(grid, 20, 3, Caret{}, first);
  grid.clearChanges();
  // The highlighted menu item and the focused button, bold in the palette, beside plain text.
  const Role roles[] = {Role::ButtonFocus, Role::Window,        Role::HelpLinkFocus,
                        Role::Static,      Role::MenuHighlight, Role::Menu};
  for (int column = 0; column < 20; ++column) grid.at(column, 1) = Cell{U'x', roles[column % 6], 0};
  grid.at(3, 1).flags = kAttrUnderline;
  grid.touch(1, 0, 20);
  std::string bytes;
  writer.frame(grid, 20, 3, Caret{}, bytes);
  EXPECT_EQ(bytes.find("\033[0"), std::string::npos)
      << "a reset in " << testing::PrintToString(bytes);
  EXPECT_EQ(bytes.find("\033[1"), std::string::npos) << "bold in " << testing::PrintToString(bytes);
  EXPECT_NE(bytes.find("97"), std::string::npos)
      << "no bright white in " << testing::PrintToString(bytes);
  del_curterm(cur_term);
}

}  // namespace
}  // namespace pm::terminal
