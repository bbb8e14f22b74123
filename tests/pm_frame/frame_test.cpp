// frame_test.cpp: standard frames: creation with every frame flag, the layout on the screen,
// keeping the frame on the desktop, closing, minimize/maximize/restore, moving and sizing, and
// the keys and clicks that reach the client.
#include "tests/pm_frame/frame_fixture.h"

namespace frame_test {
namespace {

using FrameCreation = FrameTest;

TEST_F(FrameCreation, ClientHearsCreateInsideTheCallAndTheFrameStaysHidden) {
  ULONG flags = kProgramFlags;
  HWND hwndClient = NULLHANDLE;
  HWND hwnd = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Frame Test Client", "Hidden", 0,
                                 NULLHANDLE, kMainId, &hwndClient);
  ASSERT_NE(hwnd, NULLHANDLE);
  frame = hwnd;
  ASSERT_FALSE(received().empty()) << "the client heard nothing while the frame was created";
  EXPECT_EQ(received().front().msg, static_cast<ULONG>(WM_CREATE));
  EXPECT_EQ(received().front().hwnd, hwndClient);
  EXPECT_FALSE(WinIsWindowVisible(hwnd)) << "a frame without WS_VISIBLE showed itself";
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), kMainId);
  EXPECT_EQ(WinWindowFromID(hwnd, FID_CLIENT), hwndClient);
  EXPECT_EQ(WinQueryWindowUShort(hwndClient, QWS_ID), FID_CLIENT);
}

// Which frame control each creation flag brings.
struct FlagCase {
  ULONG flag;
  USHORT control;
};
class FrameFlags : public FrameTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FrameFlags, EachFlagBringsItsFrameControlAndNoOther) {
  const FlagCase c = GetParam();
  createMain(c.flag);
  for (USHORT id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU}) {
    const bool expected = id == c.control;
    EXPECT_EQ(WinWindowFromID(frame, id) != NULLHANDLE, expected)
        << "flags 0x" << std::hex << c.flag << ", control 0x" << id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFlag, FrameFlags,
    ::testing::Values(FlagCase{FCF_TITLEBAR, FID_TITLEBAR}, FlagCase{FCF_SYSMENU, FID_SYSMENU},
                      FlagCase{FCF_MENU, FID_MENU}, FlagCase{FCF_MINBUTTON, FID_MINMAX},
                      FlagCase{FCF_MAXBUTTON, FID_MINMAX}, FlagCase{FCF_SIZEBORDER, 0},
                      FlagCase{FCF_SHELLPOSITION, 0}, FlagCase{FCF_TASKLIST, 0}));

TEST_F(FrameCreation, ShellPositionGivesAPlaceOnTheDesktop) {
  ULONG flags = FCF_TITLEBAR | FCF_SHELLPOSITION;
  frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Frame Test Client", "Shell", 0,
                             NULLHANDLE, kMainId, &client);
  SWP swp = framePos();
  EXPECT_TRUE(WinIsWindowVisible(frame)) << "WS_VISIBLE in the frame style did not show it";
  EXPECT_GT(swp.cx, 0);
  EXPECT_GT(swp.cy, 0);
  EXPECT_GE(swp.x, 0);
  EXPECT_GE(swp.y, 0);
  EXPECT_LE(swp.x + swp.cx, 640);
  EXPECT_LE(swp.y + swp.cy, 384);
}

TEST_F(FrameCreation, FramePlacedPastTheTopIsKeptInsideAndLaidOutInRows) {
  createMain();
  const SWP swp = framePos();
  EXPECT_EQ(swp.x, 55);
  EXPECT_EQ(swp.y, 384 - 75) << "the frame was not moved down inside the 24-row desktop";
  EXPECT_EQ(swp.cx, 525);
  EXPECT_EQ(swp.cy, 75);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  quitAfterScript();
  runMessageLoop();
  // Row 0: system menu button, the centred title, min/max buttons; row 1: the action bar
  // with the help item at its right end; the client below; the border's bottom line.
  int column = 0, row = 0;
  cellOf("Main - test frame", column, row);
  EXPECT_EQ(row, 0) << screenDump();
  const int titleCentre = column + static_cast<int>(std::string("Main - test frame").size()) / 2;
  EXPECT_NEAR(titleCentre, (7 + 72) / 2, 2) << "the title is not centred" << screenDump();
  int sysColumn = 0, sysRow = 0;
  cellOf("[■]", sysColumn, sysRow);
  EXPECT_EQ(sysRow, 0);
  EXPECT_EQ(sysColumn, 8) << screenDump();
  int minColumn = 0, minRow = 0;
  cellOf("[▼][▲]", minColumn, minRow);
  EXPECT_EQ(minRow, 0);
  EXPECT_EQ(minColumn + 6, 71) << "min/max buttons are not at the right of the title"
                               << screenDump();
  int filesColumn = 0, filesRow = 0, helpColumn = 0, helpRow = 0;
  cellOf("Files", filesColumn, filesRow);
  cellOf("F1=Help", helpColumn, helpRow);
  EXPECT_EQ(filesRow, 1);
  EXPECT_EQ(filesColumn, 9) << screenDump();
  EXPECT_EQ(helpRow, 1);
  EXPECT_EQ(helpColumn + 8, 71) << "the item after MIS_BUTTONSEPARATOR is not at the right end"
                                << screenDump();
  EXPECT_EQ(driver().row(4).substr(0, 7), "       ");
  EXPECT_NE(driver().row(4).find("└"), std::string::npos) << screenDump();
  // The mnemonic of "~Files" is underlined.
  EXPECT_TRUE(driver().grid().at(filesColumn, 1).flags & pm::kAttrUnderline);
}

TEST_F(FrameCreation, ResizedClientIsLaidOutAgain) {
  createMain();
  WinSetWindowPos(frame, 0, 0, 0, 400, 160, SWP_SIZE);
  SWP clientPos{};
  WinQueryWindowPos(client, &clientPos);
  // 50 x 10 cells: one border column each side; title, action bar and bottom border rows.
  EXPECT_EQ(clientPos.cx, 48 * 8);
  EXPECT_EQ(clientPos.cy, 7 * 16);
}

using FrameClose = FrameTest;

TEST_F(FrameClose, SystemMenuCloseAltF4AndMouseSendWmCloseToTheClient) {
  createMain();
  // The system menu button is at column 8 of row 0; its pull-down opens below it, Close on
  // its seventh row (after a separator).
  driver()
      .key(VK_SPACE, false, false, true)  // Alt+Space opens the system menu
      .then([&] {
        int c = 0, r = 0;
        cellOf("Close", c, r, 1);
        EXPECT_EQ(r, 8) << screenDump();
        EXPECT_NE(driver().row(8).find("Alt+F4"), std::string::npos) << screenDump();
      })
      .type("c")
      .key(VK_F4, false, false, true)
      .click(9, 0)
      .then([&] { EXPECT_NE(driver().row(8).find("Close"), std::string::npos) << screenDump(); })
      .click(11, 8);
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_CLOSE).size(), 3u) << describe(received());
  EXPECT_EQ(commands(WM_SYSCOMMAND), (std::vector<USHORT>{SC_CLOSE, SC_CLOSE, SC_CLOSE}));
}

TEST_F(FrameClose, DesktopCloseReachesTheClient) {
  createMain();
  driver().closeDesktop();
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_CLOSE).size(), 1u) << describe(received());
}

using FrameMinMax = FrameTest;

TEST_F(FrameMinMax, MinimizeRestoreMaximizeByKeyboardAndMouse) {
  createMain();
  const SWP normal = framePos();
  driver()
      .key(VK_SPACE, false, false, true)
      .type("n")  // Mi~nimize
      .then([&] {
        const SWP swp = framePos();
        EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
        EXPECT_EQ(swp.y, 0) << "a minimized frame goes to the bottom of the desktop";
        EXPECT_EQ(swp.x, 0);
        EXPECT_EQ(swp.cy, 16);
        EXPECT_FALSE(WinIsWindowVisible(client));
        int c = 0, r = 0;
        cellOf("Main - test frame", c, r);
        EXPECT_EQ(r, 23) << screenDump();
      })
      .key(VK_NEWLINE)  // Enter restores a minimized frame
      .then([&] {
        const SWP swp = framePos();
        EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
        EXPECT_EQ(swp.x, normal.x);
        EXPECT_EQ(swp.y, normal.y);
        EXPECT_EQ(swp.cx, normal.cx);
        EXPECT_EQ(swp.cy, normal.cy);
        EXPECT_TRUE(WinIsWindowVisible(client));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
      })
      .then([&] {
        int c = 0, r = 0;
        cellOf("[▼][▲]", c, r);
        EXPECT_EQ(c, 65) << screenDump();
      })
      .click(69, 0)  // the maximize button
      .then([&] {
        const SWP swp = framePos();
        EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
        EXPECT_EQ(swp.cx, 640);
        EXPECT_EQ(swp.cy, 384);
        int c = 0, r = 0;
        cellOf("[▼][↕]", c, r);  // the maximize button became restore
        EXPECT_EQ(c, 73) << screenDump();
      })
      .click(77, 0)
      .then([&] {
        const SWP swp = framePos();
        EXPECT_FALSE(swp.fl & (SWP_MAXIMIZE | SWP_MINIMIZE));
        EXPECT_EQ(swp.cx, normal.cx);
        EXPECT_EQ(swp.cy, normal.cy);
      })
      .click(66, 0)  // the minimize button
      .then([&] { EXPECT_TRUE(framePos().fl & SWP_MINIMIZE); })
      .click(10, 23)  // a click on the minimized title restores it
      .then([&] { EXPECT_FALSE(framePos().fl & SWP_MINIMIZE) << screenDump(); })
      .key(VK_SPACE, false, false, true)
      .type("n")
      .key(VK_SPACE, false, false, true)  // a minimized frame keeps its system menu
      .type("r")                          // ~Restore
      .then([&] { EXPECT_FALSE(framePos().fl & SWP_MINIMIZE) << screenDump(); });
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_SYSCOMMAND),
            (std::vector<USHORT>{SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE,
                                 SC_RESTORE, SC_MINIMIZE, SC_RESTORE}));
}

// On a terminal resize a maximized frame fills the new desktop, client and all; a minimized one
// stays at the bottom left; a normal one with a sizing border shrinks where the desktop is
// smaller and comes back to its size and place when it grows again.
TEST_F(FrameMinMax, ResizedTerminalRefitsMaximizedMinimizedAndSizeableFrames) {
  createMain();
  const SWP normal = framePos();
  LONG clientWidth = 0;  // the client's width in a maximized frame on 80 x 24
  auto clientRect = [&] {
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    return rect;
  };
  auto expectPos = [&](LONG x, LONG y, LONG cx, LONG cy, const char* when) {
    const SWP swp = framePos();
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<LONG>({x, y, cx, cy}))
        << "frame x, y, cx, cy " << when << screenDump();
  };
  driver()
      .then([&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE); })
      .then([&] { clientWidth = clientRect().xRight; })
      .resize(40, 12)
      .then([&] {
        expectPos(0, 0, 320, 192, "maximized at 40 x 12");
        EXPECT_TRUE(framePos().fl & SWP_MAXIMIZE);
        EXPECT_EQ(clientRect().xRight, clientWidth - 320) << "the client follows the frame";
      })
      .resize(120, 40)
      .then([&] { expectPos(0, 0, 960, 640, "maximized at 120 x 40"); })
      .resize(80, 24)
      .then([&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE); })
      .then([&] { expectPos(normal.x, normal.y, normal.cx, normal.cy, "restored"); })
      .then([&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE); })
      .then([&] {
        const SWP swp = framePos();
        expectPos(0, 0, swp.cx, 16, "minimized at 80 x 24");
      })
      .resize(40, 12)
      .then([&] {
        const SWP swp = framePos();
        expectPos(0, 0, swp.cx, 16, "minimized at 40 x 12");
        EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
        int c = 0, r = 0;
        cellOf("Main", c, r);
        EXPECT_EQ(r, 11) << "the minimized title on the bottom row" << screenDump();
      })
      .resize(80, 24)
      .then([&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE); })
      .resize(30, 3)
      .then([&] {
        expectPos(0, 0, 240, 48, "normal, sizing border, at 30 x 3");
        EXPECT_EQ(clientRect().xRight, 240 - 16) << "the client inside the frame's border";
      })
      .resize(80, 24)
      .then([&] { expectPos(normal.x, normal.y, normal.cx, normal.cy, "back at 80 x 24"); });
  quitAfterScript();
  runMessageLoop();
}

using FrameTracking = FrameTest;

// Move and Size show at once that the frame is being tracked: a double-line border and, in
// the title bar, the keys that move or size it, keep it and cancel. Enter and Esc end it and
// the frame looks as before.
TEST_F(FrameTracking, MoveAndSizeShowTheTrackingLookAndTheirKeysUntilEnterOrEsc) {
  createMain();
  std::string before;
  auto tracked = [&](const char* verb) {
    int c = 0, r = 0;
    cellOf(std::string(verb) + ", Enter keeps, Esc cancels", c, r);
    EXPECT_EQ(r, 0) << screenDump();
    EXPECT_NE(driver().row(1).find("║"), std::string::npos) << "no tracking border" << screenDump();
    EXPECT_EQ(driver().row(0).find("Main - test frame"), std::string::npos) << screenDump();
  };
  driver()
      .then([&] { before = driver().screen(); })
      .key(VK_SPACE, false, false, true)
      .type("m")  // ~Move: the look changes before any arrow is pressed
      .then([&] { tracked("move"); })
      .key(VK_RIGHT)
      .then([&] { tracked("move"); })
      .key(VK_NEWLINE)
      .then([&] {
        EXPECT_EQ(framePos().x, 55 + 8);
        EXPECT_NE(driver().row(0).find("Main - test frame"), std::string::npos) << screenDump();
        EXPECT_EQ(driver().screen().find("║"), std::string::npos) << screenDump();
      })
      .key(VK_LEFT, false, false, false)  // to the client: the frame no longer moves
      .then([&] { EXPECT_EQ(framePos().x, 55 + 8); })
      .key(VK_SPACE, false, false, true)
      .type("s")  // ~Size
      .then([&] { tracked("size"); })
      .key(VK_RIGHT)
      .key(VK_ESC)
      .then([&] {
        EXPECT_EQ(framePos().cx, 525) << "Esc did not put the size back";
        EXPECT_NE(driver().row(0).find("Main - test frame"), std::string::npos) << screenDump();
      })
      .key(VK_F7, false, false, true)  // Alt+F7 moves, as Move does
      .then([&] { tracked("move"); })
      .key(VK_LEFT)
      .key(VK_ESC)
      .then([&] { EXPECT_EQ(framePos().x, 55 + 8) << "Esc did not put the frame back"; });
  quitAfterScript();
  runMessageLoop();
}

TEST_F(FrameTracking, SizeAndMoveByKeysKeepWithEnterAndGoBackWithEsc) {
  createMain();
  const SWP start = framePos();
  driver()
      .key(VK_SPACE, false, false, true)
      .type("s")  // ~Size
      .key(VK_RIGHT)
      .key(VK_RIGHT)
      .key(VK_DOWN)
      .key(VK_NEWLINE)
      .then([&] {
        const SWP swp = framePos();
        EXPECT_EQ(swp.cx, start.cx + 16);
        EXPECT_EQ(swp.cy, start.cy + 16);
        EXPECT_EQ(swp.y, start.y - 16) << "sizing down moves the bottom edge";
        EXPECT_EQ(swp.x, start.x);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client)
            << "the focus did not come back after sizing";
      })
      .key(VK_SPACE, false, false, true)
      .type("m")  // ~Move
      .key(VK_LEFT)
      .key(VK_LEFT)
      .key(VK_ESC)
      .then([&] {
        const SWP swp = framePos();
        EXPECT_EQ(swp.x, start.x) << "Esc did not put the frame back";
        EXPECT_EQ(swp.y, start.y - 16);
      })
      .key(VK_SPACE, false, false, true)
      .type("m")
      .key(VK_LEFT)
      .key(VK_NEWLINE)
      .then([&] { EXPECT_EQ(framePos().x, start.x - 8); });
  quitAfterScript();
  runMessageLoop();
  EXPECT_TRUE(commands(WM_CHAR).empty())
      << "tracking keys reached the client: " << describe(received());
}

TEST_F(FrameTracking, MouseDragsTheTitleToMoveAndTheCornerToSize) {
  createMain();
  const SWP start = framePos();
  driver()
      .mouse(pm::MouseAction::Down, 20, 0)  // the title bar
      .mouse(pm::MouseAction::Move, 15, 3)
      .mouse(pm::MouseAction::Up, 15, 3)
      .then([&] {
        const SWP swp = framePos();
        EXPECT_EQ(swp.x, start.x - 5 * 8);
        EXPECT_EQ(swp.y, start.y - 3 * 16);
        EXPECT_EQ(swp.cx, start.cx);
      })
      // The bottom-right corner of the sizing border is now at column 66, row 7.
      .mouse(pm::MouseAction::Down, 66, 7)
      .mouse(pm::MouseAction::Move, 70, 9)
      .mouse(pm::MouseAction::Up, 70, 9)
      .then([&] {
        const SWP swp = framePos();
        EXPECT_EQ(swp.cx, start.cx + 4 * 8) << screenDump();
        EXPECT_EQ(swp.cy, start.cy + 2 * 16);
        EXPECT_EQ(swp.x, start.x - 5 * 8) << "sizing by the right edge moved the left one";
      });
  quitAfterScript();
  runMessageLoop();
}

using FrameKeys = FrameTest;

// Keys the frame does not take reach the client as WM_CHAR with PM's flags.
struct KeyCase {
  const char* name;
  USHORT vk;
  bool shift;
  char typed;  // a character typed instead of a virtual key
  USHORT wantFlags;
  USHORT wantVk;
  UCHAR wantChar;
  bool answer;
};

TEST_F(FrameKeys, TabArrowsAndLettersReachTheClientWithFlagsAndVirtualKeys) {
  const KeyCase cases[] = {
      {"Tab", VK_TAB, false, 0, KC_VIRTUALKEY | KC_CHAR | KC_SCANCODE, VK_TAB, '\t', true},
      {"Shift+Tab", VK_TAB, true, 0, KC_VIRTUALKEY | KC_CHAR | KC_SCANCODE | KC_SHIFT, VK_BACKTAB,
       '\t', false},
      {"Left", VK_LEFT, false, 0, KC_VIRTUALKEY | KC_SCANCODE, VK_LEFT, 0, true},
      {"Up", VK_UP, false, 0, KC_VIRTUALKEY | KC_SCANCODE, VK_UP, 0, true},
      {"Right", VK_RIGHT, false, 0, KC_VIRTUALKEY | KC_SCANCODE, VK_RIGHT, 0, true},
      {"Down", VK_DOWN, false, 0, KC_VIRTUALKEY | KC_SCANCODE, VK_DOWN, 0, true},
      {"letter", 0, false, 'q', KC_CHAR | KC_SCANCODE, 0, 'q', false},
  };
  createMain();
  for (const KeyCase& c : cases) {
    if (c.typed) {
      driver().type(std::string(1, c.typed));
    } else {
      driver().key(c.vk, c.shift);
    }
  }
  quitAfterScript();
  runMessageLoop();
  std::vector<Received> chars;
  for (const Received& r : received())
    if (r.msg == WM_CHAR) chars.push_back(r);
  ASSERT_EQ(chars.size(), std::size(cases)) << describe(received());
  for (size_t i = 0; i < chars.size(); ++i) {
    const KeyCase& c = cases[i];
    EXPECT_EQ(chars[i].hwnd, client) << c.name;
    EXPECT_EQ(chars[i].mp1 & 0xFFFF, c.wantFlags)
        << c.name << ": flags 0x" << std::hex << (chars[i].mp1 & 0xFFFF);
    EXPECT_EQ(chars[i].mp2 >> 16, c.wantVk) << c.name;
    EXPECT_EQ(chars[i].mp2 & 0xFF, c.wantChar) << c.name;
    EXPECT_NE(chars[i].mp1 >> 24, 0u) << c.name << ": no scan code";
  }
}

TEST_F(FrameKeys, ButtonTwoDoubleClickReachesTheClient) {
  createMain();
  popupFlags = PU_MOUSEBUTTON2;
  driver().doubleClick(30, 2, 2).key(VK_ESC, false, false, false);
  quitAfterScript();
  runMessageLoop();
  ASSERT_EQ(commands(WM_BUTTON2DBLCLK).size(), 1u) << describe(received());
}

}  // namespace
}  // namespace frame_test
