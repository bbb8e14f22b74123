// about_test.cpp: the About box closes with 1 whatever ends it, and CenterDialog's signed,
// truncating arithmetic on odd and negative differences.
#include "calc/summary_dialog.h"
#include "dialog_test_support.h"

namespace {

class AboutBoxTest : public ProgramTest {
 protected:
  ULONG Run() { return RunDialog(ABOUTBOXDLGPROC, IDD_ABOUT); }
};

TEST_F(AboutBoxTest, EnterEscAndAltOCloseWithOne) {
  driver.key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK) << "Enter";
  driver.key(VK_ESC);
  EXPECT_EQ(Run(), (ULONG)DID_OK) << "Esc";
  driver.key(VK_SPACE);
  EXPECT_EQ(Run(), (ULONG)DID_OK) << "Space on the focused OK";
}

TEST_F(AboutBoxTest, ClickOnOkAndAnyCommandCloseWithOne) {
  int column = 0;
  int row = 0;
  driver.then([&] { EXPECT_TRUE(driver.find("Ok", &column, &row)) << driver.screen(); })
      .key(VK_ESC);
  Run();
  driver.click(column, row);
  EXPECT_EQ(Run(), (ULONG)DID_OK) << "click on OK";

  driver.then([] { WinPostMsg(ActiveWindow(), WM_COMMAND, MPFROMSHORT(4711), MPVOID); });
  EXPECT_EQ(Run(), (ULONG)DID_OK) << "command 4711";
}

TEST_F(AboutBoxTest, IsCentredWhateverItsTemplatePosition) {
  driver
      .then([] {
        SWP swp;
        RECTL rclDesktop;
        WinQueryWindowPos(ActiveWindow(), &swp);
        WinQueryWindowRect(HWND_DESKTOP, &rclDesktop);
        EXPECT_EQ(swp.x, (rclDesktop.xRight - swp.cx) / 2);
        EXPECT_EQ(swp.y, (rclDesktop.yTop - swp.cy) / 2);
      })
      .key(VK_NEWLINE);
  Run();
}

struct CentreCase {
  LONG cx, cy;  // window size in pixels; the desktop is 640 x 384
  LONG x, y;    // expected position
};

class CenterDialogTest : public ProgramTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CenterDialogTest, MovesOnlyAndTruncatesTowardZero) {
  const CentreCase& c = GetParam();
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", SS_TEXT, 7, 9, c.cx, c.cy, HWND_DESKTOP,
                              HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(hwnd, NULLHANDLE);
  CenterDialog(hwnd);
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  EXPECT_EQ(swp.x, c.x);
  EXPECT_EQ(swp.y, c.y);
  EXPECT_EQ(swp.cx, c.cx) << "the size is left alone";
  EXPECT_EQ(swp.cy, c.cy);
  EXPECT_FALSE(WinIsWindowVisible(hwnd)) << "the window is only moved, not shown";
  WinDestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(
    // clang-format off
    Sizes, CenterDialogTest,
    ::testing::Values(CentreCase{200, 100, 220, 142},   // even differences
                      CentreCase{205, 101, 217, 141},   // odd: 435 / 2, 283 / 2
                      CentreCase{645, 391, -2, -3},     // -5 / 2 and -7 / 2 toward zero
                      CentreCase{641, 385, 0, 0}));     // -1 / 2 is 0, not -1

// A dialog larger than the desktop keeps the negative position CenterDialog gives it.
class SmallDesktopTest : public ProgramTest {
 protected:
  SmallDesktopTest() : ProgramTest(40, 12) {}
};
// clang-format on

TEST_F(SmallDesktopTest, LargerDialogIsCentredAtANegativePosition) {
  driver
      .then([] {
        SWP swp;
        WinQueryWindowPos(ActiveWindow(), &swp);
        EXPECT_EQ(swp.x, (320 - swp.cx) / 2);
        EXPECT_EQ(swp.y, (192 - swp.cy) / 2);
        EXPECT_LT(swp.x, 0);
        EXPECT_LT(swp.y, 0);
      })
      .key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
}

}  // namespace
