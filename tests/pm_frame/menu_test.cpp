// menu_test.cpp: the action bar and its pull-downs by F10, Alt+letter, arrows, mnemonics and
// the mouse; system commands from a menu; pop-up menus placed on an item, kept on screen,
// chosen by the allowed mouse button, and refusing the keyboard without PU_KEYBOARD.
#include "pm/core/window_system.h"
#include "tests/pm_frame/frame_fixture.h"

namespace frame_test {
namespace {

using ActionBar = FrameTest;

bool onRow(pm::headless::Driver& driver, int row, const std::string& text) {
  return driver.row(row).find(text) != std::string::npos;
}

TEST_F(ActionBar, F10ArrowsEnterAndEscChooseACommandThatReachesTheClient) {
  createMain();
  driver()
      .key(VK_F10)
      .then([&] {
        EXPECT_EQ(driver().grid().at(9, 1).role, pm::Role::MenuHighlight)
            << "F10 did not highlight ~Files";
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(frame, FID_MENU));
      })
      .key(VK_NEWLINE)  // opens the pull-down below the item
      .then([&] {
        int c = 0, r = 0;
        cellOf("Open...", c, r, 2);
        EXPECT_EQ(r, 3) << screenDump();
        EXPECT_EQ(c, 10) << screenDump();
      })
      .key(VK_DOWN)  // ~Print is disabled: the highlight does not stop on it
      .then([&] {
        EXPECT_EQ(driver().grid().at(11, 3).role, pm::Role::MenuHighlight)
            << "Down left ~Open... for the disabled ~Print" << screenDump();
      })
      .type("p")  // nor does its letter choose it: a beep, and the menu stays
      .then([&] {
        EXPECT_TRUE(onRow(driver(), 3, "Open..."))
            << "a disabled item's letter closed the menu" << screenDump();
        EXPECT_EQ(driver().grid().at(11, 3).role, pm::Role::MenuHighlight) << screenDump();
        EXPECT_NE(driver().grid().at(11, 4).role, pm::Role::MenuHighlight) << screenDump();
        EXPECT_EQ(driver().beeps(), 1);
      })
      .key(VK_ESC)  // closes the pull-down; the bar keeps menu mode
      .then([&] { EXPECT_FALSE(onRow(driver(), 3, "Open...")) << screenDump(); })
      .key(VK_RIGHT)
      .key(VK_DOWN)
      .key(VK_NEWLINE);  // ~Zoom
  quitAfterScript();
  runMessageLoop();
  ASSERT_EQ(commands(WM_COMMAND), std::vector<USHORT>{kCmdZoom}) << describe(received());
  for (const Received& r : received()) {
    if (r.msg == WM_COMMAND) {
      EXPECT_EQ(r.mp2, static_cast<ULONG>(CMDSRC_MENU)) << "source or pointer flag";
    }
  }
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << "menu mode did not give the focus back";
}

TEST_F(ActionBar, AltLetterOpensTheItemAndMnemonicsChooseInPullDownsAndCascades) {
  createMain();
  driver()
      .alt('v')
      .then([&] {
        EXPECT_TRUE(driver().find("Zoom")) << screenDump();
        EXPECT_EQ(driver().grid().at(17, 1).role, pm::Role::MenuHighlight) << screenDump();
      })
      .type("l")  // ~Layout opens its cascade to the side
      .then([&] {
        int zoomColumn = 0, zoomRow = 0, wideColumn = 0, wideRow = 0;
        cellOf("Zoom", zoomColumn, zoomRow, 2);
        cellOf("Wide", wideColumn, wideRow, 2);
        EXPECT_GT(wideColumn, zoomColumn + 4) << screenDump();
        EXPECT_EQ(wideRow, zoomRow + 1)
            << "the cascade's first item is not beside ~Layout" << screenDump();
      })
      .type("N")  // ~Narrow, upper or lower case
      .alt('x');  // E~xit is a command on the bar itself
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_COMMAND), (std::vector<USHORT>{kCmdNarrow, kCmdExit}))
      << describe(received());
}

TEST_F(ActionBar, LeftAndRightWithAPullDownOpenOpenTheNeighbour) {
  createMain();
  driver()
      .key(VK_F10)
      .key(VK_DOWN)
      .key(VK_RIGHT)
      .then([&] {
        EXPECT_TRUE(driver().find("Zoom"))
            << "Right did not open ~View's pull-down" << screenDump();
        EXPECT_FALSE(driver().find("Open...")) << screenDump();
      })
      .key(VK_LEFT)
      .key(VK_LEFT)  // from ~Files round to F1=Help at the right end
      .then([&] { EXPECT_TRUE(driver().find("Help for Help...")) << screenDump(); })
      .key(VK_DOWN)  // Extended Help..., a system command
      .key(VK_NEWLINE);
  quitAfterScript();
  runMessageLoop();
  EXPECT_TRUE(commands(WM_COMMAND).empty()) << describe(received());
  EXPECT_EQ(commands(WM_SYSCOMMAND), std::vector<USHORT>{SC_HELPEXTENDED}) << describe(received());
}

TEST_F(ActionBar, SystemMenuEndsWithEscAndHandsAltLettersToTheActionBar) {
  createMain();
  driver()
      .key(VK_SPACE, false, false, true)
      .key(VK_ESC)
      .then([&] {
        EXPECT_FALSE(driver().find("Restore")) << screenDump();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << "Esc left the system menu in menu mode";
      })
      .key(VK_SPACE, false, false, true)
      .alt('f')
      .then([&] {
        EXPECT_FALSE(driver().find("Restore")) << screenDump();
        EXPECT_TRUE(driver().find("Open..."))
            << "Alt+F in the system menu did not open ~Files" << screenDump();
      })
      .key(VK_NEWLINE);
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_COMMAND), std::vector<USHORT>{kCmdOpen}) << describe(received());
}

TEST_F(ActionBar, MouseOpensClosesAndChooses) {
  createMain();
  driver()
      .click(10, 1)  // ~Files
      .then([&] { EXPECT_TRUE(driver().find("Open...")) << screenDump(); })
      .click(10, 1)  // again: closes it
      .then([&] { EXPECT_FALSE(driver().find("Open...")) << screenDump(); })
      .click(18, 1)   // ~View
      .click(40, 10)  // outside: closes
      .then([&] { EXPECT_FALSE(driver().find("Zoom")) << screenDump(); })
      .click(18, 1)
      .mouse(pm::MouseAction::Move, 10, 1, 0)  // over ~Files: its pull-down takes over
      .then([&] {
        EXPECT_TRUE(driver().find("Open...")) << screenDump();
        EXPECT_FALSE(driver().find("Zoom")) << screenDump();
      })
      .mouse(pm::MouseAction::Move, 18, 1, 0)
      .click(19, 3)   // ~Zoom
      .click(26, 1);  // E~xit, a command on the bar
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_COMMAND), (std::vector<USHORT>{kCmdZoom, kCmdExit}))
      << describe(received());
  for (const Received& r : received()) {
    if (r.msg == WM_COMMAND) {
      EXPECT_EQ(r.mp2, MAKELONG(CMDSRC_MENU, TRUE)) << "not marked as chosen by the pointer";
    }
  }
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << "menu mode kept the mouse";
}

// The pointer may rest on a disabled item: it is highlighted and still looks disabled (dimmed);
// Enter on it beeps and chooses nothing.
TEST_F(ActionBar, DisabledItemUnderThePointerLooksDisabled) {
  createMain();
  driver()
      .click(10, 1)                            // ~Files
      .mouse(pm::MouseAction::Move, 12, 4, 0)  // over ~Print
      .then([&] {
        ASSERT_TRUE(onRow(driver(), 4, "Print")) << screenDump();
        for (int column = 10; column < 16; ++column) {
          const pm::Cell& cell = driver().grid().at(column, 4);
          EXPECT_EQ(cell.role, pm::Role::MenuHighlight) << "column " << column << screenDump();
          EXPECT_TRUE(cell.flags & pm::kAttrDim)
              << "column " << column << " does not look disabled";
        }
        EXPECT_FALSE(driver().grid().at(11, 3).flags & pm::kAttrDim) << "~Open... is enabled";
      })
      .key(VK_NEWLINE)
      .then([&] {
        EXPECT_TRUE(onRow(driver(), 4, "Print")) << screenDump();
        EXPECT_EQ(driver().beeps(), 1);
      })
      .key(VK_ESC)
      .key(VK_ESC);
  quitAfterScript();
  runMessageLoop();
  EXPECT_TRUE(commands(WM_COMMAND).empty()) << describe(received());
}

// A normal frame's Restore is disabled: its system menu opens on Move, the arrows pass over
// Restore, and its letter beeps.
TEST_F(ActionBar, SystemMenuOpensOnItsFirstEnabledItemAndSkipsDisabledOnes) {
  createMain();
  auto highlighted = [&](const char* text) {
    int c = 0, r = 0;
    cellOf(text, c, r, 1);
    return r >= 0 && driver().grid().at(c, r).role == pm::Role::MenuHighlight;
  };
  driver()
      .key(VK_SPACE, false, false, true)
      .then([&] {
        EXPECT_TRUE(highlighted("Move")) << screenDump();
        EXPECT_FALSE(highlighted("Restore")) << screenDump();
      })
      .key(VK_UP)  // from Move up, past Restore, round to Close
      .then([&] { EXPECT_TRUE(highlighted("Close")) << screenDump(); })
      .key(VK_DOWN)  // and down from Close past Restore to Move
      .then([&] { EXPECT_TRUE(highlighted("Move")) << screenDump(); })
      .type("r")
      .then([&] {
        EXPECT_TRUE(highlighted("Move"))
            << "the letter of the disabled Restore moved the highlight" << screenDump();
        EXPECT_EQ(driver().beeps(), 1);
      })
      .key(VK_ESC);
  quitAfterScript();
  runMessageLoop();
  EXPECT_TRUE(commands(WM_SYSCOMMAND).empty()) << describe(received());
}

// A pull-down's shadow keeps the characters under it and dims them, and goes with it.
TEST_F(ActionBar, ShadowKeepsWhatLiesUnderItDimmed) {
  createMain();
  pm::CellGrid before;
  driver()
      .then([&] { before = driver().grid(); })
      .click(10, 1)  // ~Files: its pull-down reaches below the frame's bottom border
      .then([&] {
        const pm::CellGrid& after = driver().grid();
        int dimmed = 0, dimmedCharacters = 0;
        for (int r = 0; r < after.rows(); ++r)
          for (int c = 0; c < after.columns(); ++c) {
            const pm::Cell& cell = after.at(c, r);
            if (!(cell.flags & pm::kAttrDim)) continue;
            ++dimmed;
            EXPECT_EQ(cell.ch, before.at(c, r).ch)
                << "the shadow replaced the character at " << c << ", " << r << screenDump();
            EXPECT_EQ(cell.role, before.at(c, r).role) << "at " << c << ", " << r;
            if (cell.ch != U' ') ++dimmedCharacters;
          }
        EXPECT_GT(dimmed, 4) << "no shadow" << screenDump();
        EXPECT_GT(dimmedCharacters, 0)
            << "nothing but blanks lies under the shadow: a weak test" << screenDump();
      })
      .key(VK_ESC)  // the pull-down closes: what its shadow dimmed is painted again, undimmed
      .then([&] {
        const pm::CellGrid& after = driver().grid();
        int leftOver = 0;
        for (int r = 0; r < after.rows(); ++r)
          for (int c = 0; c < after.columns(); ++c)
            if (after.at(c, r).ch != before.at(c, r).ch ||
                after.at(c, r).flags != before.at(c, r).flags)
              ++leftOver;
        EXPECT_EQ(leftOver, 0) << "cells left over from the pull-down or its shadow"
                               << screenDump();
      })
      .key(VK_ESC);
  quitAfterScript();
  runMessageLoop();
}

using PopupMenu = FrameTest;

TEST_F(PopupMenu, PositionedItemLiesAtThePointAndIsHighlighted) {
  createMain();
  HWND menu = WinLoadMenu(client, NULLHANDLE, kMainId);
  ASSERT_NE(menu, NULLHANDLE);
  // Desktop point (200, 200) is column 25, row 11 on an 80 x 24 screen.
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame, menu, 200, 200, kMenuView,
                           PU_POSITIONONITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD));
  driver()
      .then([&] {
        int c = 0, r = 0;
        cellOf("View", c, r, 2);
        EXPECT_EQ(r, 11) << screenDump();
        EXPECT_EQ(driver().grid().at(25, 11).role, pm::Role::MenuHighlight) << screenDump();
      })
      .key(VK_DOWN)
      .key(VK_NEWLINE);  // E~xit: the keyboard works with PU_KEYBOARD
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_COMMAND), std::vector<USHORT>{kCmdExit}) << describe(received());
}

TEST_F(PopupMenu, ButtonTwoDoubleClickMenuChoosesByButtonTwoOnlyAndRefusesTheKeyboard) {
  createMain();
  // The client pops the menu up at (100, 100) of itself, above the screen's top: it is
  // kept on screen, with ~Files highlighted.
  driver()
      .doubleClick(30, 2, 2)
      .then([&] {
        HWND popup = pm::core::windowAtCell(22, 3);
        ASSERT_NE(popup, NULLHANDLE);
        EXPECT_NE(popup, client);
        const pm::core::CellRect cells = pm::core::windowCells(popup);
        EXPECT_GE(cells.row, 0);
        EXPECT_LE(cells.row + cells.height, 24);
        EXPECT_TRUE(onRow(driver(), 3, "Exit")) << screenDump();
        // Its first item's text starts two cells in from the box's left edge.
        EXPECT_EQ(driver().grid().at(cells.column + 2, cells.row + 1).ch, U'F') << screenDump();
        EXPECT_EQ(driver().grid().at(cells.column + 2, cells.row + 1).role, pm::Role::MenuHighlight)
            << screenDump();
      })
      .type("x")  // E~xit's mnemonic
      .key(VK_DOWN)
      .key(VK_DOWN)
      .key(VK_NEWLINE)
      .then([&] {
        EXPECT_TRUE(commands(WM_COMMAND).empty())
            << "the keyboard chose without PU_KEYBOARD: " << describe(received());
        EXPECT_TRUE(onRow(driver(), 3, "Exit")) << screenDump();
      })
      .click(22, 3, 1)  // button 1 may not choose
      .then([&] { EXPECT_TRUE(onRow(driver(), 3, "Exit")) << screenDump(); })
      .key(VK_ESC)
      .then([&] {
        EXPECT_FALSE(onRow(driver(), 3, "Exit")) << "Esc did not close it" << screenDump();
      })
      .doubleClick(30, 2, 2)
      .click(22, 3, 2);  // E~xit by button 2
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_BUTTON2DBLCLK).size(), 2u) << describe(received());
  EXPECT_EQ(commands(WM_COMMAND), std::vector<USHORT>{kCmdExit}) << describe(received());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(PopupMenu, ReleaseOfTheButtonDownAtTheCallDoesNotChoose) {
  createMain();
  HWND menu = WinLoadMenu(client, NULLHANDLE, kMainId);
  // Button 2 is down over Exit when the menu opens: its release there chooses nothing.
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame, menu, 200, 200, kCmdExit,
                           PU_POSITIONONITEM | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON2));
  driver()
      .mouse(pm::MouseAction::Up, 26, 11, 2)
      .then([&] { EXPECT_TRUE(onRow(driver(), 11, "Exit")) << screenDump(); })
      .click(26, 11, 2);
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_COMMAND), std::vector<USHORT>{kCmdExit}) << describe(received());
}

TEST_F(PopupMenu, ButtonAlreadyReleasedBeforeTheCallLetsTheNextClickChoose) {
  createMain();
  HWND menu = WinLoadMenu(client, NULLHANDLE, kMainId);
  // PU_MOUSEBUTTON2DOWN, but the release came before the menu took the mouse: the next
  // press and release choose.
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame, menu, 200, 200, kCmdExit,
                           PU_POSITIONONITEM | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON2));
  driver().click(26, 11, 2);
  quitAfterScript();
  runMessageLoop();
  EXPECT_EQ(commands(WM_COMMAND), std::vector<USHORT>{kCmdExit}) << describe(received());
}

TEST_F(PopupMenu, KeptOnScreenAtTheBottomRightCorner) {
  createMain();
  HWND menu = WinLoadMenu(client, NULLHANDLE, kMainId);
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame, menu, 636, 2, 0, PU_KEYBOARD));
  const pm::core::CellRect cells = pm::core::windowCells(menu);
  EXPECT_EQ(cells.column + cells.width, 80) << "the pop-up runs past the right edge";
  EXPECT_EQ(cells.row + cells.height, 24) << "the pop-up runs past the bottom";
  driver().key(VK_ESC);
  quitAfterScript();
  runMessageLoop();
  EXPECT_FALSE(WinIsWindowVisible(menu));
}

}  // namespace
}  // namespace frame_test
