// tiny_screen_test.cpp: the terminal shrunk to 1 x 1, 2 x 1 and 1 x 2 and back with each of
// the program's windows open (main window, its four dialogs, a message box, help, a menu):
// nothing crashes, a key typed there does no harm, and the window is on the screen again. And
// the main window on a small terminal: placed there at start as it is fitted after a resize.
#include <filesystem>
#include <functional>
#include <vector>

#include "dialog_test_support.h"

namespace {

struct OpenCase {
  const char* name;
  std::function<void(pm::headless::Driver&)> open;  // the steps that open it
  const char* marker;                               // a text on the screen while it is open
};

class TinyScreenTest : public ShellTest, public ::testing::WithParamInterface<OpenCase> {};

void PostCommand(pm::headless::Driver& driver, USHORT command) {
  driver.then([command] { WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(command), MPVOID); });
}

TEST_P(TinyScreenTest, ShrinksToASingleCellAndBackWithTheWindowOpen) {
  std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP"));
  InitHelp();
  CreateMainWindow();
  const OpenCase& c = GetParam();
  c.open(driver);
  driver
      .then([&] {
        EXPECT_TRUE(driver.find(c.marker)) << c.name << " did not open\n" << driver.screen();
      })
      .resize(1, 1)
      .resize(2, 1)
      .resize(1, 2)
      .key(VK_TAB)  // a key on the tiny screen
      .resize(80, 24)
      .then([&] {
        EXPECT_TRUE(driver.find(c.marker)) << c.name << " is not on the screen again at 80 x 24\n"
                                           << driver.screen();
      })
      .then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });  // ends every loop
  RunLoop();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TinyScreenTest,
    ::testing::Values(
        OpenCase{"MainWindow", [](auto&) {}, "Nurvo - (C)"},
        OpenCase{"WageEntry", [](auto& d) { PostCommand(d, IDM_WAGEENTRY); }, "Wage Entry"},
        OpenCase{"PersonalEntry", [](auto& d) { PostCommand(d, IDM_PERSONAL); }, "Personal Entry"},
        OpenCase{"Summary", [](auto& d) { PostCommand(d, IDM_SUMMARY); }, "Earnings Summary"},
        OpenCase{"About", [](auto& d) { PostCommand(d, IDM_ABOUT); }, "About Nurvo"},
        OpenCase{"MessageBox",
                 [](auto& d) {
                   PostCommand(d, IDM_WAGEENTRY);
                   d.type("30").key(VK_TAB).key(VK_DELETE).key(VK_NEWLINE);
                 },
                 "Hours have not been entered"},
        OpenCase{"Help", [](auto& d) { d.key(VK_F1); }, "Nurvo Help Window"},
        OpenCase{"Menu", [](auto& d) { d.key(VK_F10).key(VK_NEWLINE); }, "Wages..."}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Started on 40 x 15, the main window is fitted (moved in, and narrowed since it has a sizing
// border) just as one placed on 80 x 24 is when the terminal shrinks to 40 x 15; both come
// back to the same place and size when the terminal grows.
class SmallTerminalShellTest : public ShellTest {
 protected:
  SmallTerminalShellTest() : ShellTest(40, 15) {}
};

TEST_F(SmallTerminalShellTest, MainWindowPlacedAtStartIsFittedAsOnAResize) {
  CreateMainWindow();
  auto pos = [] {
    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    return std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy};
  };
  std::vector<LONG> atStart, afterGrowing, afterShrinking;
  driver
      .then([&] {
        atStart = pos();
        EXPECT_LE(atStart[0] + atStart[2], 320) << "the main window is cut at the right\n"
                                                << driver.screen();
        EXPECT_NE(driver.row(0).find("[▼][▲]"), std::string::npos) << driver.screen();
      })
      .resize(80, 24)
      .then([&] { afterGrowing = pos(); })
      .resize(40, 15)
      .then([&] { afterShrinking = pos(); })
      .then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
  RunLoop();
  EXPECT_EQ(afterGrowing, (std::vector<LONG>{55, 384 - 75, 525, 75}))
      << "not where 80 x 24 places it";
  EXPECT_EQ(afterShrinking, atStart) << "a resize fits it otherwise than the start did";
}

}  // namespace
