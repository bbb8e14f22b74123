// pixel_shell_test.cpp: the main window on a pixel desktop, 525 x 75 with its lower left at
// (55, 350), as the entry routine places it: the backend is told so, and its frame's parts
// (border, title bar, its buttons, the action bar, the client) lie as the geometry golden says.
#include "pixel_support.h"

namespace {

class PixelShellTest : public ShellTest {
 protected:
  PixelShellTest() : ShellTest(pm::headless::PixelDesktop{}) {}
};

TEST_F(PixelShellTest, TheMainWindowLiesWhereTheEntryRoutinePutsIt) {
  CreateMainWindow();
  driver.then([&] {
    const pm::TopLevelInfo* info = driver.topLevel(hwndFrame);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rect, (pm::PixelRect{55, 350, 525, 75}));
    EXPECT_EQ(info->kind, pm::TopLevelKind::Frame);
    EXPECT_TRUE(info->movable);
    EXPECT_FALSE(info->modal);
    EXPECT_EQ(info->title, szMainTitle);
    ExpectGoldenGeometry("main_window", Geometry(hwndFrame));
    WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID);
  });
  RunLoop();
}

}  // namespace

namespace {

// The desktop shrinks under the main window (a smaller monitor): the window is kept on it,
// and goes back to its place when the desktop grows again.
TEST_F(PixelShellTest, TheMainWindowStaysOnADesktopThatShrinksAndComesBack) {
  CreateMainWindow();
  driver.resizeDesktop(400, 300).then([&] {
    SWP swp;
    WinQueryWindowPos(hwndFrame, &swp);
    RECTL desktop;
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    EXPECT_EQ(desktop.xRight, 400);
    EXPECT_EQ(desktop.yTop, 300);
    EXPECT_LE(swp.x + swp.cx, 400);
    EXPECT_LE(swp.y + swp.cy, 300);
    EXPECT_GE(swp.x, 0);
    EXPECT_EQ(driver.topLevel(hwndFrame)->rect, (pm::PixelRect{swp.x, swp.y, swp.cx, swp.cy}));
  });
  driver.resizeDesktop(1280, 1024).then([&] {
    EXPECT_EQ(driver.topLevel(hwndFrame)->rect, (pm::PixelRect{55, 350, 525, 75}));
    WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID);
  });
  RunLoop();
}

// The window manager iconifies the main window and shows it again: the core minimizes the frame
// as its Minimize does and tells the backend so, and the restore puts it back at its place with
// the focus where it was; the system menu's own Minimize tells the backend the same.
TEST_F(PixelShellTest, TheWindowManagersMinimizeAndRestoreReachTheFrame) {
  CreateMainWindow();
  HWND focus = NULLHANDLE;
  driver.then([&] { focus = WinQueryFocus(HWND_DESKTOP); });
  driver.windowMinimized(hwndFrame).then([&] {
    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
    EXPECT_TRUE(driver.topLevel(hwndFrame)->minimized);
    EXPECT_NE(driver.topLevel(hwndFrame)->rect, (pm::PixelRect{55, 350, 525, 75}));
  });
  driver.windowMinimized(hwndFrame);  // told twice, as a second WM_STATE change: no change
  driver.windowRestored(hwndFrame).then([&] {
    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
    const pm::TopLevelInfo* info = driver.topLevel(hwndFrame);
    EXPECT_FALSE(info->minimized);
    EXPECT_EQ(info->rect, (pm::PixelRect{55, 350, 525, 75}));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndFrame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focus);
    WinSendMsg(hwndFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
  });
  driver.then([&] {
    EXPECT_TRUE(driver.topLevel(hwndFrame)->minimized) << "the system menu's Minimize untold";
    WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID);
  });
  RunLoop();
}

}  // namespace
