// glyph_filter_test.cpp: what the terminal backend sends for a cell or a title: control
// characters never, ASCII stand-ins where the terminal is not UTF-8.
#include "pm/terminal/glyph_filter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace pm::terminal {
namespace {

TEST(AsciiStandIn, EveryGlyphOfTheWindowSystemHasAPrintableAsciiOne) {
  struct Case {
    char32_t glyph;
    char expected;
  };
  // clang-format off
  const Case cases[] = {
      {U'─', '-'}, {U'═', '-'}, {U'│', '|'}, {U'║', '|'}, {U'┌', '+'}, {U'╔', '+'},
      {U'┘', '+'}, {U'╬', '+'}, {U'┼', '+'}, {U'░', '#'}, {U'▒', '#'}, {U'▓', '#'},
      {U'█', '#'}, {U'▀', '#'}, {U'■', '#'}, {U'é', 'e'}, {U'Ç', 'C'}, {U'ñ', 'n'},
      {U'►', '>'}, {U'◄', '<'}, {U'▲', '^'}, {U'▼', 'v'}, {U'↑', '^'}, {U'•', '*'},
      {U'·', '.'}, {U'¿', '?'}, {U'A', 'A'}, {U'~', '~'}, {U' ', ' '}, {U'☺', '?'},
      {U'€', '?'}, {0x1B, '?'}, {0x9B, '?'}, {0x7F, '?'}, {0x00, '?'},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(asciiStandIn(c.glyph), c.expected)
        << "for U+" << std::hex << static_cast<unsigned>(c.glyph);
  }
}

class DisplayGlyph : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(DisplayGlyph, OnUtf8OnlyOneColumnPrintableCharactersPass) {
  EXPECT_EQ(displayGlyph(U'┌', true), U'┌');
  EXPECT_EQ(displayGlyph(U'é', true), U'é');
  EXPECT_EQ(displayGlyph(U'A', true), U'A');
  // Controls (C0, DEL, C1), zero-width, double-width and invalid values would break the row.
  for (char32_t bad : {char32_t{0x1B}, char32_t{0x07}, char32_t{0x7F}, char32_t{0x9B},
                       char32_t{0x200B}, char32_t{0x0301}, char32_t{0x4E00}, char32_t{0xD800},
                       char32_t{0x110000}, char32_t{0xFFFF}}) {
    EXPECT_EQ(displayGlyph(bad, true), U'?') << "for U+" << std::hex << static_cast<unsigned>(bad);
  }
}

TEST_F(DisplayGlyph, ElsewhereEverythingIsAscii) {
  EXPECT_EQ(displayGlyph(U'┌', false), U'+');
  EXPECT_EQ(displayGlyph(U'é', false), U'e');
  EXPECT_EQ(displayGlyph(0x1B, false), U'?');
}

TEST(PrintableText, DropsControlsAndBrokenUtf8) {
  struct Case {
    std::string in;
    bool utf8;
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"Nurvo - Pay", true, "Nurvo - Pay"},
      {"a\x1b]0;x\x07z", true, "a]0;xz"},        // OSC with BEL
      {"a\xc2\x9b" "2Jz", true, "a2Jz"},            // C1 CSI, as UTF-8
      {"a\x9b\xff\xc3z", true, "az"},               // stray and truncated bytes
      {"a\xc0\xafz", true, "az"},                   // overlong '/'
      {"T\xc3\xa9tle", true, "T\xc3\xa9tle"},
      {"T\xc3\xa9tle\x7f", false, "Tetle"},
      {"\xe2\x94\x8c\xe2\x94\x80", false, "+-"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(printableText(c.in, c.utf8), c.expected) << c.in;
  EXPECT_EQ(printableText(std::string(500, 'x'), true).size(), 200u);
  EXPECT_EQ(printableText("ab\xc3\xa9", true, 3), "ab");  // never half a character
}

}  // namespace
}  // namespace pm::terminal
