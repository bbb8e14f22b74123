// Laying a panel out for a width: wrapping at blanks, words kept whole, links across lines,
// gaps and verbatim lines, and finding the link under a column.
#include <gtest/gtest.h>

#include "pm/help/help_layout.h"

using namespace pm::help;

namespace {

HelpPanel parsePanel(const std::string& body) {
  HelpLibrary library;
  std::string error;
  EXPECT_TRUE(parseHelpLibrary(
      ":help-library 1\n:panel 1 T\n" + body + ":end\n:panel 2 Two\nx\n:end\n", library, error))
      << error;
  return library.panels().empty() ? HelpPanel{} : library.panels()[0];
}

std::string textOf(const LayoutLine& line) {
  std::string text;
  for (const LineSegment& segment : line.segments) text += segment.text;
  return text;
}

std::vector<std::string> linesOf(const PanelLayout& layout) {
  std::vector<std::string> lines;
  for (const LayoutLine& line : layout.lines) lines.push_back(textOf(line));
  return lines;
}

TEST(HelpLayout, WrapsAtBlanksAndCutsOnlyWordsWiderThanTheLine) {
  const HelpPanel panel =
      parsePanel("The quick brown   fox jumps over\nthe lazy dog. Supercalifragilistic!\n");
  const PanelLayout layout = layoutPanel(panel, 10);
  EXPECT_EQ(linesOf(layout),
            (std::vector<std::string>{"The quick", "brown fox", "jumps over", "the lazy", "dog.",
                                      "Supercalif", "ragilistic", "!"}));
  for (const LayoutLine& line : layout.lines) EXPECT_LE(textOf(line).size(), 10u);
}

TEST(HelpLayout, LinksKeepTheirIndexAcrossLinesAndPunctuationStaysWithThem) {
  const HelpPanel panel = parsePanel("See [[2|the other panel]]. And [[2|again]]!\n");
  const PanelLayout layout = layoutPanel(panel, 12);
  ASSERT_EQ(linesOf(layout), (std::vector<std::string>{"See the", "other panel.", "And again!"}));
  ASSERT_EQ(layout.links.size(), 2u);
  EXPECT_EQ(layout.links[0].target, 2);
  EXPECT_EQ(layout.links[0].firstLine, 0);
  EXPECT_EQ(layout.links[1].firstLine, 2);
  // "See " plain, "the" link 0; then "other panel" link 0 (the blank inside it too), "." plain.
  EXPECT_EQ(linkAt(layout, 0, 2), -1);
  EXPECT_EQ(linkAt(layout, 0, 3), -1);
  EXPECT_EQ(linkAt(layout, 0, 4), 0);
  EXPECT_EQ(linkAt(layout, 1, 5), 0);
  EXPECT_EQ(linkAt(layout, 1, 11), -1);
  EXPECT_EQ(linkAt(layout, 2, 4), 1);
  EXPECT_EQ(linkAt(layout, 2, 9), -1);
  EXPECT_EQ(linkAt(layout, 2, 40), -1);
  EXPECT_EQ(linkAt(layout, 7, 0), -1);
}

TEST(HelpLayout, GapsAndVerbatimLinesAreKept) {
  const HelpPanel panel =
      parsePanel("One two.\n\n Col1   Col2\n A much longer verbatim line\nNext.\n");
  const PanelLayout layout = layoutPanel(panel, 14);
  EXPECT_EQ(linesOf(layout),
            (std::vector<std::string>{"One two.", "", " Col1   Col2", " A much longer",
                                      " verbatim line", "Next."}));
}

}  // namespace
