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
