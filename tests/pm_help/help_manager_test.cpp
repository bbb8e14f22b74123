// The help manager on the headless backend: creating instances (with and without a library,
// with unusable records), help for a window, a menu item, a dialog and its BS_HELP button,
// Extended Help, help on using help, HM_ERROR when a panel is missing, and the help window
// itself: title, wrapped text, scrolling, links, going back and giving the focus back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pm/core/window_system.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr USHORT kMainId = 100;
constexpr USHORT kDialogId = 2100;
constexpr USHORT kEntryId = 2101;
constexpr USHORT kWagesItem = 201;
constexpr USHORT kOtherItem = 202;
constexpr ULONG kOpenDialog = WM_USER + 1;

const USHORT helpTable[] = {kMainId, 1001, 0xFFFF, 100, kDialogId, 1001, 0xFFFF, 2100, 0};
const USHORT helpSubtable[] = {2, kWagesItem, 201, SC_HELPEXTENDED, 911, 0};
const USHORT tableWithoutSubtable[] = {kMainId, 1099, 0xFFFF, 100, 0};

const MTITEMTEMPLATE entryItems[] = {
    {MIS_TEXT, 0, kWagesItem, "~Wages...", nullptr},
    {MIS_TEXT, 0, kOtherItem, "~Other", nullptr},
};
const MENUTEMPLATE entryMenu = {437, entryItems, 2};
const MTITEMTEMPLATE helpItems[] = {
    {MIS_SYSCOMMAND, 0, SC_HELPEXTENDED, "Extended Help...", nullptr},
};
const MENUTEMPLATE helpMenu = {437, helpItems, 1};
const MTITEMTEMPLATE barItems[] = {
    {MIS_TEXT | MIS_SUBMENU, 0, 200, "~Entry", &entryMenu},
    {MIS_TEXT | MIS_SUBMENU | MIS_HELP, 0, 900, "F1=Help", &helpMenu},
};
const MENUTEMPLATE mainMenu = {437, barItems, 2};

const DLGTITEM dialogItems[] = {
    {WC_FRAME, kDialogId, 40, 40, 200, 64, WS_VISIBLE | FS_DLGBORDER, "Test Dialog", FCF_TITLEBAR},
    {WC_ENTRYFIELD, kEntryId, 10, 40, 80, 8, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, "", 0},
    {WC_BUTTON, DID_OK, 10, 8, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, "~Ok",
     0},
    {WC_BUTTON, kDialogId, 60, 8, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP,
     "~Help", 0},
};
const DLGTEMPLATE dialog = {437, 1, 0xFFFF, dialogItems, 4};

}  // namespace

const PMRESOURCE pmModuleResources[] = {
    {RT_HELPTABLE, 1000, helpTable, sizeof helpTable},
    {RT_HELPSUBTABLE, 1001, helpSubtable, sizeof helpSubtable},
    {RT_HELPTABLE, 1100, tableWithoutSubtable, sizeof tableWithoutSubtable},
    {RT_MENU, kMainId, &mainMenu, 0},
    {RT_DIALOG, kDialogId, &dialog, 0},
    {0, 0, nullptr, 0},
};

namespace {

// A number of the tests' texts, two digits at least ("07").
std::string twoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

// The line shown for the n-th verbatim line of verbatimLines.
std::string verbatimLine(int n) { return " line " + twoDigits(n); }

std::string wordsLine(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += (text.empty() ? "w" : " w") + twoDigits(i);
  return text;
}

std::string verbatimLines(int count) {  // " line 01" to " line NN"
  std::string text;
  for (int i = 1; i <= count; ++i) text += verbatimLine(i) + "\n";
  return text;
}

const std::string kLibrary =
    ":help-library 1\n"
    ":panel 100 Main window help\nAbout the main window.\n:end\n"
    ":panel 201 Wages item help\nAbout the wages item.\n:end\n"
    ":panel 911 Extended help item\nAbout extended help.\n:end\n"
    ":panel 2100 Dialog help\n" +
    wordsLine(1, 40) + "\n\nSee [[201|the wages help]] first.\n" + verbatimLines(30) +
    "End: [[100|main help]].\n:end\n";
const std::string kLackingLibrary = ":help-library 1\n:panel 100 Main window help\nMain.\n:end\n";

std::vector<ULONG>& helpErrors() {
  static std::vector<ULONG> errors;
  return errors;
}

// What the last dialog the client opened returned; 0 while it is open.
ULONG& dialogResult() {
  static ULONG result = 0;
  return result;
}

MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_ERROR: helpErrors().push_back(LONGFROMMP(mp1)); return 0;
    case kOpenDialog:
      dialogResult() = WinDlgBox(HWND_DESKTOP, hwnd, WinDefDlgProc, NULLHANDLE, kDialogId, nullptr);
      return 0;
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class HelpManagerTest : public pm::testing::PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(getcwd(savedDirectory_, sizeof savedDirectory_));
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    dir_.write("TEST.HLP", kLibrary);
    dir_.write("LACKING.HLP", kLackingLibrary);
    dir_.write("BAD.HLP", ":help-library 1\n:panel 100 Unended\ntext\n");
    helpErrors().clear();
    dialogResult() = 0;
    ASSERT_TRUE(WinRegisterClass(hab, "HelpTestClient", clientProc, 0, 0));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "HelpTestClient", "Main", 0,
                               NULLHANDLE, kMainId, &client);
    ASSERT_NE(frame, NULLHANDLE);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 80 * 8, 24 * 16,
                    SWP_MOVE | SWP_SIZE | SWP_ACTIVATE | SWP_SHOW);
    WinSetFocus(HWND_DESKTOP, client);
  }

  void TearDown() override {
    if (instance) WinDestroyHelpInstance(instance);
    if (frame) WinDestroyWindow(frame);
    PmTest::TearDown();
    EXPECT_EQ(chdir(savedDirectory_), 0);
  }

  HELPINIT record(PSZ library) {
    HELPINIT init{};
    init.cb = HELPINIT_CB;
    init.phtHelpTable = reinterpret_cast<PHELPTABLE>(static_cast<uintptr_t>(0xFFFF0000u | 1000));
    init.pszHelpWindowTitle = const_cast<PSZ>("Test Help Window");
    init.pszHelpLibraryName = library;
    return init;
  }

  // An instance of the test table with the library, associated with the main frame.
  void startHelp(const char* library = "TEST.HLP") {
    HELPINIT init = record(const_cast<PSZ>(library));
    instance = WinCreateHelpInstance(hab, &init);
    ASSERT_NE(instance, NULLHANDLE);
    ASSERT_TRUE(WinAssociateHelpInstance(instance, frame));
  }

  void quit() {
    driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    runMessageLoop();
  }

  // The text of the screen cells from a column of a row, width cells long ('?' for a glyph
  // outside ASCII).
  std::string cells(int column, int row, int width) const {
    std::string text;
    const auto& grid = const_cast<HelpManagerTest*>(this)->driver().grid();
    for (int c = column; c < column + width; ++c) {
      const char32_t ch = grid.contains(c, row) ? grid.at(c, row).ch : U' ';
      text += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return text;
  }

  void expectShown(const char* title) {
    EXPECT_TRUE(driver().find(title)) << "expected the panel \"" << title << "\"" << screenDump();
    EXPECT_TRUE(driver().find("Test Help Window"))
        << "expected the help window's title" << screenDump();
  }

  void expectNoHelpWindow() {
    EXPECT_FALSE(driver().find("Test Help Window"))
        << "the help window is still up" << screenDump();
  }

  nurvo_testing::TempFolder dir_{"pm_help"};
  char savedDirectory_[PATH_MAX] = {};
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
  HWND instance = NULLHANDLE;
};

TEST_F(HelpManagerTest, CreationReportsTheLibraryInTheReturnCode) {
  std::filesystem::create_directory(dir_.path("sub"));
  dir_.write("sub/TEST.HLP", kLibrary);
  std::filesystem::create_directory(dir_.path("DIR.HLP"));
  const std::string parentPath =
      "../" + std::filesystem::path(dir_.path()).filename().string() + "/TEST.HLP";
  const struct {
    const char* library;
    ULONG returnCode;
  } cases[] = {
      {"TEST.HLP", 0},
      {"ABSENT.HLP", HMERR_NO_HELP_LIBRARY},
      {"BAD.HLP", HMERR_BAD_HELP_LIBRARY},
      {"DIR.HLP", HMERR_NO_HELP_LIBRARY},
      {"sub/TEST.HLP", HMERR_NO_HELP_LIBRARY},  // only a bare name is looked for
      {parentPath.c_str(), HMERR_NO_HELP_LIBRARY},
      {"", HMERR_NO_HELP_LIBRARY},
      {nullptr, HMERR_NO_HELP_LIBRARY},
  };
  for (const auto& c : cases) {
    HELPINIT init = record(const_cast<PSZ>(c.library));
    init.ulReturnCode = 0x1234;
    HWND hwnd = WinCreateHelpInstance(hab, &init);
    EXPECT_NE(hwnd, NULLHANDLE) << (c.library ? c.library : "(null)");
    EXPECT_EQ(init.ulReturnCode, c.returnCode) << (c.library ? c.library : "(null)");
    EXPECT_TRUE(WinDestroyHelpInstance(hwnd));
    EXPECT_FALSE(WinDestroyHelpInstance(hwnd)) << "a destroyed instance is no instance";
  }
}

// The library beside the executable is found from any current directory: the test copies
// its own executable into a private directory with a library beside it and runs the copy,
// which looks for that library from its own (empty) current directory.
TEST_F(HelpManagerTest, FindsTheLibraryBesideTheExecutable) {
  if (std::getenv("PM_HELP_TEST_BESIDE")) {  // the copy
    HELPINIT init = record(const_cast<PSZ>("BESIDE.HLP"));
    ASSERT_FALSE(std::filesystem::exists("BESIDE.HLP"));
    HWND hwnd = WinCreateHelpInstance(hab, &init);
    ASSERT_NE(hwnd, NULLHANDLE);
    EXPECT_EQ(init.ulReturnCode, 0u);
    WinDestroyHelpInstance(hwnd);
    return;
  }
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec) << ec.message();
  std::filesystem::create_directory(dir_.path("bin"));
  const std::string copy = dir_.path("bin/help_manager_tests");
  ASSERT_TRUE(std::filesystem::copy_file(self, copy, ec)) << ec.message();
  dir_.write("bin/BESIDE.HLP", kLibrary);
  const std::string command = "PM_HELP_TEST_BESIDE=1 " + copy +
                              " --gtest_filter=HelpManagerTest.FindsTheLibraryBesideTheExecutable"
                              " >" +
                              dir_.path("bin/output.txt") + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = dir_.read("bin/output.txt");
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

TEST_F(HelpManagerTest, AnUnusableRecordOrTableGivesNoInstance) {
  const struct {
    const char* name;
    void (*spoil)(HELPINIT&);
  } cases[] = {
      {"size", [](HELPINIT& init) { init.cb = 40; }},
      {"missing table",
       [](HELPINIT& init) {
         init.phtHelpTable = reinterpret_cast<PHELPTABLE>(uintptr_t{0xFFFF0000u | 999});
       }},
      {"table in memory",
       [](HELPINIT& init) { init.phtHelpTable = const_cast<PHELPTABLE>(helpTable); }},
      {"no table", [](HELPINIT& init) { init.phtHelpTable = nullptr; }},
      {"module", [](HELPINIT& init) { init.hmodHelpTableModule = 7; }},
      {"table without its subtable",
       [](HELPINIT& init) {
         init.phtHelpTable = reinterpret_cast<PHELPTABLE>(uintptr_t{0xFFFF0000u | 1100});
       }},
  };
  for (const auto& c : cases) {
    HELPINIT init = record(const_cast<PSZ>("TEST.HLP"));
    c.spoil(init);
    EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE) << c.name;
  }
  EXPECT_EQ(WinCreateHelpInstance(hab, nullptr), NULLHANDLE);
  HELPINIT init = record(const_cast<PSZ>("TEST.HLP"));
  EXPECT_EQ(WinCreateHelpInstance(NULLHANDLE, &init), NULLHANDLE) << "no anchor block";
}

TEST_F(HelpManagerTest, AssociationIsFoundFromWindowsInTheFrameAndItsDialogs) {
  startHelp();
  EXPECT_EQ(WinQueryHelpInstance(frame), instance);
  EXPECT_EQ(WinQueryHelpInstance(client), instance);
  EXPECT_FALSE(WinAssociateHelpInstance(instance, client)) << "only a frame can be associated";
  driver().then([&] { WinPostMsg(client, kOpenDialog, MPVOID, MPVOID); }).then([&] {
    const HWND entry = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), kEntryId);
    ASSERT_NE(entry, NULLHANDLE) << screenDump();
    EXPECT_EQ(WinQueryHelpInstance(entry), instance) << "through the dialog's owner, the client";
  });
  driver().key(VK_ESC);
  quit();
  WinAssociateHelpInstance(NULLHANDLE, frame);
  EXPECT_EQ(WinQueryHelpInstance(client), NULLHANDLE);
}

TEST_F(HelpManagerTest, F1InTheMainWindowShowsItsExtendedHelpAndEscGivesTheFocusBack) {
  startHelp();
  driver().key(VK_F1).then([&] {
    expectShown("Main window help");
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP), client);
  });
  driver().key(VK_ESC).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  });
  quit();
  EXPECT_TRUE(helpErrors().empty());
}

TEST_F(HelpManagerTest, AltF4ClosesTheHelpWindowNotTheProgram) {
  startHelp();
  driver().key(VK_F1).then([&] { expectShown("Main window help"); });
  driver().key(VK_F4, false, false, true).then([&] {
    expectNoHelpWindow();
    EXPECT_TRUE(WinIsWindow(hab, frame));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  });
  quit();
}

// The help window opened on a large screen stays on a smaller one, shrunk to fit with its
// panel shown again, and is back as it was when the screen grows again.
TEST_F(HelpManagerTest, TheHelpWindowFitsASmallerScreenAndComesBack) {
  startHelp();
  SWP opened{};
  auto helpFrame = [] { return pm::core::topLevelOf(WinQueryFocus(HWND_DESKTOP)); };
  driver().key(VK_F1).then([&] {
    expectShown("Main window help");
    WinQueryWindowPos(helpFrame(), &opened);
    EXPECT_GT(opened.cx, 30 * 8) << "the help window is wider than the screen to come";
  });
  driver().resize(30, 8).then([&] {
    SWP swp{};
    WinQueryWindowPos(helpFrame(), &swp);
    EXPECT_TRUE(swp.x >= 0 && swp.y >= 0 && swp.x + swp.cx <= 30 * 8 && swp.y + swp.cy <= 8 * 16)
        << "expected the help frame inside the 240 x 128 desktop, saw it at " << swp.x << ", "
        << swp.y << " sized " << swp.cx << " x " << swp.cy << screenDump();
    expectShown("Main window help");
  });
  driver().resize(80, 24).then([&] {
    SWP swp{};
    WinQueryWindowPos(helpFrame(), &swp);
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}),
              std::vector<LONG>({opened.x, opened.y, opened.cx, opened.cy}))
        << "the help frame back in place" << screenDump();
  });
  driver().key(VK_ESC).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  });
  quit();
}

TEST_F(HelpManagerTest, F1OnAMenuItemShowsItsPanelOrTheExtendedHelp) {
  startHelp();
  driver().key(VK_F10).key(VK_DOWN).key(VK_F1).then([&] { expectShown("Wages item help"); });
  driver().key(VK_ESC).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  });
  // "~Other" has no entry in the subtable: the frame's extended help.
  driver().key(VK_F10).key(VK_DOWN).key(VK_DOWN).key(VK_F1).then(
      [&] { expectShown("Main window help"); });
  driver().key(VK_ESC);
  quit();
}

TEST_F(HelpManagerTest, ExtendedHelpCommandAndItsMenuItem) {
  startHelp();
  driver().then([&] {
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPEXTENDED),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
  });
  driver().then([&] { expectShown("Main window help"); }).key(VK_ESC);
  // HM_EXT_HELP to the instance: the extended help of the active window.
  driver().then([&] { WinPostMsg(instance, HM_EXT_HELP, MPVOID, MPVOID); });
  driver().then([&] { expectShown("Main window help"); }).key(VK_ESC);
  // F1 on the highlighted "Extended Help..." item: the item's own panel from the subtable.
  driver().key(VK_F10).key(VK_RIGHT).key(VK_DOWN).key(VK_F1).then(
      [&] { expectShown("Extended help item"); });
  driver().key(VK_ESC);
  quit();
}

TEST_F(HelpManagerTest, F1AndTheHelpButtonInADialogShowTheDialogsPanel) {
  startHelp();
  HWND entry = NULLHANDLE;
  driver().then([&] { WinPostMsg(client, kOpenDialog, MPVOID, MPVOID); }).then([&] {
    entry = WinQueryFocus(HWND_DESKTOP);
  });
  driver().key(VK_F1).then([&] { expectShown("Dialog help"); }).key(VK_ESC).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry) << "the focus goes back to the dialog's field";
    EXPECT_TRUE(driver().find("Test Dialog"));
  });
  // The BS_HELP button, pressed with Space.
  driver().then([&] {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), kDialogId));
  });
  driver().key(VK_SPACE);
  driver().then([&] { expectShown("Dialog help"); }).key(VK_ESC).then([&] {
    expectNoHelpWindow();
    EXPECT_TRUE(driver().find("Test Dialog")) << "the dialog stays open";
  });
  driver().key(VK_ESC).then([&] { EXPECT_FALSE(driver().find("Test Dialog")); });
  quit();
  EXPECT_TRUE(helpErrors().empty());
}

// F1 is taken before dispatch; when the dialog was dismissed while its help was up, closing
// help ends the dialog without waiting for another key.
TEST_F(HelpManagerTest, ADialogDismissedWhileItsHelpIsUpEndsWhenHelpCloses) {
  startHelp();
  HWND dialog = NULLHANDLE;
  driver().then([&] { WinPostMsg(client, kOpenDialog, MPVOID, MPVOID); }).then([&] {
    dialog = WinQueryActiveWindow(HWND_DESKTOP);
  });
  driver().key(VK_F1).then([&] {
    expectShown("Dialog help");
    EXPECT_TRUE(WinDismissDlg(dialog, 7));
  });
  driver().key(VK_ESC).then([&] {
    EXPECT_EQ(dialogResult(), 7u) << "expected the dialog ended with 7 before the next key"
                                  << screenDump();
  });
  quit();
}

TEST_F(HelpManagerTest, HelpOnUsingHelpNeedsNoLibraryPanel) {
  startHelp("LACKING.HLP");
  driver().then([&] { WinPostMsg(instance, HM_DISPLAY_HELP, MPVOID, MPVOID); });
  driver().then([&] {
    expectShown("Using help");
    EXPECT_TRUE(driver().find("Backspace"));
  });
  driver().key(VK_ESC).then([&] { expectNoHelpWindow(); });
  quit();
  EXPECT_TRUE(helpErrors().empty());
}

TEST_F(HelpManagerTest, AMissingPanelIsReportedToTheClient) {
  startHelp("LACKING.HLP");
  driver().key(VK_F10).key(VK_DOWN).key(VK_F1).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(helpErrors(), std::vector<ULONG>{HMERR_PANEL_NOT_FOUND});
  });
  driver()
      .then([&] { WinPostMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(4321), MPVOID); })
      .then([&] {
        EXPECT_EQ(helpErrors(), (std::vector<ULONG>{HMERR_PANEL_NOT_FOUND, HMERR_PANEL_NOT_FOUND}));
      });
  quit();
}

TEST_F(HelpManagerTest, AnInstanceWithoutItsLibraryReportsItInUse) {
  HELPINIT init = record(const_cast<PSZ>("ABSENT.HLP"));
  instance = WinCreateHelpInstance(hab, &init);
  ASSERT_NE(instance, NULLHANDLE);
  ASSERT_TRUE(WinAssociateHelpInstance(instance, frame));
  driver().key(VK_F1).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(helpErrors(), std::vector<ULONG>{HMERR_NO_HELP_LIBRARY});
  });
  quit();
}

// The help window's client on an 80 x 24 screen: the frame is centred, 76 x 20 cells, and
// its client lies inside the border. Text starts a column in, below the title and a rule;
// the last row holds the keys, the last column the scroll bar.
struct HelpArea {
  int column = 3, row = 3, width = 74, height = 18;
  int textColumn() const { return column + 1; }
  int textRow() const { return row + 2; }
  int textRows() const { return height - 3; }
  int textWidth() const { return width - 3; }
  int barColumn() const { return column + width - 1; }
};

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST_F(HelpManagerTest, TheHelpWindowWrapsScrollsFollowsLinksAndGoesBack) {
  startHelp();
  const HelpArea area;
  const int perLine = (area.textWidth() + 1) / 4;  // words of three letters and a blank
  const int wordLines = (40 + perLine - 1) / perLine;
  auto line = [&](int textRow) {
    return trimmed(cells(area.textColumn(), area.textRow() + textRow, area.textWidth()));
  };
  driver().then([&] { WinPostMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(2100), MPVOID); });
  driver().then([&] {
    expectShown("Dialog help");
    const auto cellsOfClient = pm::core::windowCells(WinQueryFocus(HWND_DESKTOP));
    ASSERT_EQ(cellsOfClient.column, area.column) << screenDump();
    ASSERT_EQ(cellsOfClient.row, area.row);
    ASSERT_EQ(cellsOfClient.width, area.width);
    ASSERT_EQ(cellsOfClient.height, area.height);
    EXPECT_EQ(trimmed(cells(area.textColumn(), area.row, area.textWidth())), "Dialog help");
    EXPECT_EQ(line(0), wordsLine(1, perLine)) << screenDump();
    EXPECT_EQ(line(1), wordsLine(perLine + 1, std::min(2 * perLine, 40))) << screenDump();
    EXPECT_EQ(line(wordLines + 1), "See the wages help first.");
    EXPECT_EQ(cells(area.barColumn(), area.textRow(), 1), "?") << "the scroll bar's up arrow";
  });
  driver().key(VK_DOWN).then(
      [&] { EXPECT_EQ(line(0), wordsLine(perLine + 1, std::min(2 * perLine, 40))); });
  driver().key(VK_HOME).key(VK_PAGEDOWN).then([&] {
    EXPECT_EQ(line(0), verbatimLine(area.textRows() - wordLines - 1)) << screenDump();
  });
  driver().key(VK_END).then(
      [&] { EXPECT_EQ(line(area.textRows() - 1), "End: main help.") << screenDump(); });
  driver().key(VK_HOME).then([&] { EXPECT_EQ(line(0), wordsLine(1, perLine)); });
  // A click on the scroll bar's down arrow scrolls one line.
  driver().click(area.barColumn(), area.textRow() + area.textRows() - 1).then([&] {
    EXPECT_EQ(line(0), wordsLine(perLine + 1, std::min(2 * perLine, 40))) << screenDump();
  });
  // Tab selects the first link in view, Enter follows it, Backspace comes back.
  driver().key(VK_HOME).key(VK_TAB).key(VK_ENTER).then([&] { expectShown("Wages item help"); });
  driver().key(VK_BACKSPACE).then([&] { expectShown("Dialog help"); });
  // F1 in help: help on using help, and back again with Alt+Left.
  driver().key(VK_F1).then([&] { expectShown("Using help"); });
  driver().key(VK_LEFT, false, false, true).then([&] { expectShown("Dialog help"); });
  // A click on a link follows it: "End: main help." is the last line after End.
  driver().key(VK_END).click(area.textColumn() + 7, area.textRow() + area.textRows() - 1);
  driver().then([&] { expectShown("Main window help"); });
  driver().key(VK_ESC).then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  });
  quit();
}

TEST_F(HelpManagerTest, PanelNumbersShowWhenTheRecordAsksForThem) {
  HELPINIT init = record(const_cast<PSZ>("TEST.HLP"));
  init.fShowPanelId = CMIC_SHOW_PANEL_ID;
  instance = WinCreateHelpInstance(hab, &init);
  ASSERT_TRUE(WinAssociateHelpInstance(instance, frame));
  driver().key(VK_F1).then([&] { expectShown("[100] Main window help"); }).key(VK_ESC);
  quit();
}

// Destroyed while its window is up (the client may do so on an HM_ERROR): the window closes.
TEST_F(HelpManagerTest, DestroyingTheInstanceClosesItsWindow) {
  startHelp();
  driver().key(VK_F1).then([&] {
    expectShown("Main window help");
    EXPECT_TRUE(WinDestroyHelpInstance(instance));
    instance = NULLHANDLE;
  });
  driver().then([&] {
    expectNoHelpWindow();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  });
  quit();
}

TEST_F(HelpManagerTest, DestroyingTheInstanceEndsHelp) {
  startHelp();
  EXPECT_TRUE(WinDestroyHelpInstance(instance));
  instance = NULLHANDLE;
  EXPECT_EQ(WinQueryHelpInstance(client), NULLHANDLE);
  driver().key(VK_F1).then([&] { expectNoHelpWindow(); });
  quit();
}

}  // namespace
