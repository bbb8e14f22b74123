// The help library reader: what a good library becomes, every kind of malformed library
// refused with its line and reason, files that cannot be read, and the build tool. The
// shipped library against the program's tables: tests/dialogs/cross_reference_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <sys/wait.h>

#include "pm/help/help_library.h"
#include "tests/support/temp_folder.h"

using pm::help::HelpBlock;
using pm::help::HelpLibrary;
using pm::help::HelpPanel;
using pm::help::LoadResult;

namespace {

using namespace std::string_literals;

std::string plainText(const HelpBlock& block) {
  std::string text;
  for (const auto& span : block.spans) text += span.text;
  return text;
}

TEST(HelpLibraryReader, ParagraphsVerbatimLinesAndLinks) {
  HelpLibrary library;
  std::string error;
  const std::string good =
      ":help-library 1\n"
      ":panel 2100 Wage Entry\n"
      "Rate: your hourly\n"
      "rate.   See [[201|the Wages item]] now.\n"
      "\n"
      " Billing\tx\n"
      "Second paragraph; [single] brackets | bars stay.\n"
      ":end\n"
      ":panel 201 Wages...\n"
      "Back to [[2100|Wage Entry]].\n"
      ":end";  // no newline at the end of the file
  ASSERT_TRUE(pm::help::parseHelpLibrary(good, library, error)) << error;
  ASSERT_EQ(library.panels().size(), 2u);
  const HelpPanel* panel = library.find(2100);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->title, "Wage Entry");
  ASSERT_EQ(panel->blocks.size(), 3u);

  const HelpBlock& first = panel->blocks[0];
  EXPECT_FALSE(first.verbatim);
  ASSERT_EQ(first.spans.size(), 3u);
  EXPECT_EQ(first.spans[0].text, "Rate: your hourly rate.   See ");
  EXPECT_EQ(first.spans[0].link, 0);
  EXPECT_EQ(first.spans[1].text, "the Wages item");
  EXPECT_EQ(first.spans[1].link, 201);
  EXPECT_EQ(first.spans[2].text, " now.");

  EXPECT_FALSE(first.gapBefore);
  EXPECT_TRUE(panel->blocks[1].verbatim);
  EXPECT_TRUE(panel->blocks[1].gapBefore);
  EXPECT_FALSE(panel->blocks[2].gapBefore) << "no empty line before the second paragraph";
  EXPECT_EQ(plainText(panel->blocks[1]), " Billing        x");  // tab stop at column 16
  EXPECT_EQ(plainText(panel->blocks[2]), "Second paragraph; [single] brackets | bars stay.");
  EXPECT_EQ(library.find(201)->blocks[0].spans[1].link, 2100);
  EXPECT_EQ(library.find(999), nullptr);
}

struct MalformedCase {
  const char* name;
  std::string bytes;
  const char* error;  // the whole reason, with its line
};

std::string lib(const std::string& body) { return ":help-library 1\n" + body; }
const std::string kPanel = ":panel 1 One\nText.\n:end\n";

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class HelpLibraryMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(HelpLibraryMalformed, IsRefusedWithItsLineAndReason) {
  HelpLibrary library;
  std::string error;
  EXPECT_FALSE(pm::help::parseHelpLibrary(GetParam().bytes, library, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_TRUE(library.panels().empty()) << "a refused library keeps nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpLibraryMalformed,
    testing::Values(
        MalformedCase{"Empty", "", "line 1: empty file, not a help library"},
        MalformedCase{"NoMagic", "Help\n" + kPanel,
                      "line 1: not a help library (the first line must be ':help-library 1')"},
        MalformedCase{"Version", ":help-library 2\n" + kPanel,
                      "line 1: unsupported help library version '2'"},
        MalformedCase{"NoPanels", lib("; nothing\n\n"), "line 3: the library has no panels"},
        MalformedCase{"Duplicate", lib(kPanel + kPanel), "line 5: duplicate panel 1"},
        MalformedCase{"NumberLetters", lib(":panel 12a Title\nx\n:end\n"),
                      "line 2: bad panel number '12a'"},
        MalformedCase{"NumberMissing", lib(":panel\n"),
                      "line 2: ':panel' needs a number and a title"},
        MalformedCase{"NumberZero", lib(":panel 0 T\nx\n:end\n"),
                      "line 2: panel number 0 is out of range (1 to 65535)"},
        MalformedCase{"NumberLeadingZero", lib(":panel 0100 T\nx\n:end\n"),
                      "line 2: panel number 0100 is out of range (1 to 65535)"},
        MalformedCase{"NumberTooLarge", lib(":panel 65536 T\nx\n:end\n"),
                      "line 2: panel number 65536 is out of range (1 to 65535)"},
        MalformedCase{"NoTitle", lib(":panel 7\nx\n:end\n"), "line 2: panel 7 has no title"},
        MalformedCase{"TitleTooLong", lib(":panel 7 " + std::string(61, 'T') + "\nx\n:end\n"),
                      "line 2: title longer than 60 bytes"},
        MalformedCase{"NoText", lib(":panel 7 T\n\n:end\n"), "line 4: panel 7 has no text"},
        MalformedCase{"Unterminated", lib(":panel 7 T\ntext\n"),
                      "line 3: panel 7 is not ended (':end' missing)"},
        MalformedCase{"PanelInPanel", lib(":panel 7 T\ntext\n" + kPanel),
                      "line 4: panel 7 is not ended (':end' missing)"},
        MalformedCase{"EndWithoutPanel", lib(":end\n"), "line 2: ':end' without ':panel'"},
        MalformedCase{"TextOutside", lib("stray\n" + kPanel), "line 2: text outside a panel"},
        MalformedCase{"UnknownDirective", lib(":panel 7 T\n:bold on\n:end\n"),
                      "line 3: unknown directive ':bold'"},
        MalformedCase{"LinkToMissingPanel", lib(":panel 7 T\nSee [[8|eight]].\n:end\n"),
                      "line 3: link to panel 8, which the library lacks"},
        MalformedCase{"LinkBadNumber", lib(":panel 7 T\n[[x|eight]]\n:end\n"),
                      "line 3: bad panel number 'x' in a link"},
        MalformedCase{"LinkAcrossLines", lib(":panel 7 T\nSee [[7|this\npanel]].\n:end\n"),
                      "line 3: link not closed with ']]'"},
        MalformedCase{"LinkNoBar", lib(":panel 7 T\n[[7]]\n:end\n"), "line 3: link without '|'"},
        MalformedCase{"LinkNoText", lib(":panel 7 T\n[[7| ]]\n:end\n"),
                      "line 3: link without text"},
        MalformedCase{"LinkNested", lib(":panel 7 T\n[[7|a [b]]\n:end\n"),
                      "line 3: '[' or '|' inside the text of a link"},
        MalformedCase{"StrayClose", lib(":panel 7 T\nx]] y\n:end\n"), "line 3: ']]' without '[['"},
        MalformedCase{"LinkInTitle", lib(":panel 7 [[7|T]]\nx\n:end\n"),
                      "line 2: a title cannot hold a link"},
        MalformedCase{"ControlByte", lib(":panel 7 T\nbell\x07\n:end\n"),
                      "line 3: control character 0x07"},
        MalformedCase{"Escape", lib(":panel 7 T\n\x1b[2J\n:end\n"),
                      "line 3: control character 0x1B"},
        MalformedCase{"Nul", lib(":panel 7 T\na\0b\n:end\n"s), "line 3: control character 0x00"},
        MalformedCase{"Delete", lib(":panel 7 T\n\x7f\n:end\n"), "line 3: control character 0x7F"},
        MalformedCase{"CarriageReturn", ":help-library 1\r\n" + kPanel,
                      "line 1: carriage return (lines must end with LF alone)"},
        MalformedCase{"LineTooLong", lib(":panel 7 T\n" + std::string(201, 'x') + "\n:end\n"),
                      "line 3: line longer than 200 bytes"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(HelpLibraryReader, KeepsCodePage437BytesAsGlyphs) {
  // 0x9C is the pound sign in code page 437: a glyph, not a fault.
  HelpLibrary library;
  std::string error;
  ASSERT_TRUE(pm::help::parseHelpLibrary(lib(":panel 7 T\nPrice \x9c 5\n:end\n"), library, error))
      << error;
  EXPECT_EQ(library.find(7)->blocks[0].spans[0].text, "Price \x9c 5");
}

TEST(HelpLibraryLoad, MissingDirectoryOversizedAndMalformedFiles) {
  nurvo_testing::TempFolder dir{"pm_help"};
  HelpLibrary library;
  std::string error;
  EXPECT_EQ(pm::help::loadHelpLibrary(dir.path("ABSENT.HLP"), library, error),
            LoadResult::Unreadable);

  std::filesystem::create_directory(dir.path("DIR.HLP"));
  EXPECT_EQ(pm::help::loadHelpLibrary(dir.path("DIR.HLP"), library, error), LoadResult::Unreadable);

  dir.write("BIG.HLP", lib(kPanel) + std::string(pm::help::kMaxLibraryBytes, ';'));
  EXPECT_EQ(pm::help::loadHelpLibrary(dir.path("BIG.HLP"), library, error), LoadResult::Unreadable);
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;

  dir.write("BAD.HLP", lib(":panel 7 T\n"));
  EXPECT_EQ(pm::help::loadHelpLibrary(dir.path("BAD.HLP"), library, error), LoadResult::Malformed);
  EXPECT_NE(error.find("BAD.HLP: line 2: panel 7 is not ended"), std::string::npos) << error;

  dir.write("GOOD.HLP", lib(kPanel));
  EXPECT_EQ(pm::help::loadHelpLibrary(dir.path("GOOD.HLP"), library, error), LoadResult::Ok);
  EXPECT_NE(library.find(1), nullptr);
}

}  // namespace

namespace {

// Runs the build tool; its exit status and what it printed.
int runTool(const std::string& arguments, std::string& output) {
  std::string command = std::string(BUILD_HELP_LIBRARY_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  output.clear();
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BuildHelpLibraryTool, FailsOnAFaultySourceAndWritesNothing) {
  nurvo_testing::TempFolder dir{"pm_help"};
  struct Case {
    std::string source;
    std::string panels;
    std::string message;
  };
  const Case cases[] = {
      {lib(":panel 7 T\ntext\n"), "", "SOURCE.TXT:3: panel 7 is not ended"},
      {lib(":panel 7 T\ncaf\xc3\xa9\n:end\n"), "",
       "SOURCE.TXT:3: a byte outside ASCII at column 4"},
      {lib(":panel 7 T\ntext\n:end\n"), "7 8", "SOURCE.TXT: panel 8 is missing"},
  };
  for (const Case& c : cases) {
    dir.write("SOURCE.TXT", c.source);
    std::string output;
    EXPECT_EQ(runTool(dir.path("SOURCE.TXT") + " " + dir.path("OUT.HLP") + " " + c.panels, output),
              1)
        << output;
    EXPECT_NE(output.find(c.message), std::string::npos)
        << "expected " << c.message << ", saw " << output;
    EXPECT_FALSE(std::filesystem::exists(dir.path("OUT.HLP")));
  }

  dir.write("SOURCE.TXT", lib(":panel 7 T\ntext\n:end\n"));
  std::string output;
  EXPECT_EQ(runTool(dir.path("SOURCE.TXT") + " " + dir.path("OUT.HLP") + " 7", output), 0)
      << output;
  HelpLibrary library;
  std::string error;
  EXPECT_EQ(pm::help::loadHelpLibrary(dir.path("OUT.HLP"), library, error), LoadResult::Ok)
      << error;
}

}  // namespace
