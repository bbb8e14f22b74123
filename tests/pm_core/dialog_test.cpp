// dialog_test.cpp: dialogs from templates through the headless driver: tab order, radio
// groups, the default push button, Esc, Enter, mnemonics, clicks, WinQueryDlgItemText's
// limit, a message box over a dialog, WM_QUIT inside a modal loop, and a script that runs out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pm/core/window_system.h"
#include "tests/pm_core/test_resources.h"
#include "tests/support/pm_fixture.h"

namespace {

HWND dialog = 0;
std::vector<std::pair<USHORT, USHORT>> controls;  // WM_CONTROL: id, code
std::function<void(HWND)> onUser;                 // what WM_USER does in the dialog
ULONG userResult = 0;

MRESULT EXPENTRY testDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: dialog = hwnd; return MRFROMLONG(FALSE);
    case WM_CONTROL:  // the radio buttons' notifications (the entry fields' are not looked at)
      if (SHORT1FROMMP(mp1) >= 21 && SHORT1FROMMP(mp1) <= 23)
        controls.emplace_back(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      break;
    case WM_USER:
      if (onUser) onUser(hwnd);
      return 0;
    case WM_TRANSLATEACCEL: {  // Ctrl+D ends the dialog before the key reaches a control
      const auto* qmsg = static_cast<const QMSG*>(PVOIDFROMMP(mp1));
      const UCHAR ch = qmsg ? CHAR1FROMMP(qmsg->mp2) : 0;
      if (qmsg && (SHORT1FROMMP(qmsg->mp1) & KC_CTRL) && (ch == 'd' || ch == 'D' || ch == 0x04)) {
        WinDismissDlg(hwnd, 42);
        return MRFROMLONG(TRUE);
      }
      break;
    }
    default: break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Dialogs : public pm::testing::PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    dialog = 0;
    controls.clear();
    onUser = nullptr;
    userResult = 0;
  }
  ULONG run(USHORT id = kNavigationDialog) {
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, testDlgProc, NULLHANDLE, id, nullptr);
  }
  static USHORT focusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  static HWND item(USHORT id) { return WinWindowFromID(dialog, id); }
  static bool isDefault(USHORT id) {
    return LONGFROMMR(WinSendMsg(item(id), WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_DEFAULT;
  }
  static bool checked(USHORT id) {
    return WinSendMsg(item(id), BM_QUERYCHECK, MPVOID, MPVOID) != 0;
  }
  // Expects the focus on a control, with the screen in the message when it is not.
  std::function<void()> expectFocus(USHORT id) {
    return [this, id] { EXPECT_EQ(focusId(), id) << screenDump(); };
  }
};

TEST_F(Dialogs, TabOrderFollowsTheTemplateAndTreatsARadioGroupAsOneStop) {
  pm::headless::Driver& d = driver();
  // clang-format off
  d.then(expectFocus(12))  // the first WS_TABSTOP control
      .key(VK_TAB).then(expectFocus(14))
      .key(VK_TAB).then(expectFocus(21))  // no button checked yet: the first of the group
      .key(VK_TAB).then(expectFocus(DID_OK))
      .key(VK_TAB).then(expectFocus(DID_CANCEL))
      .key(VK_TAB).then(expectFocus(12))  // wraps
      .key(VK_TAB, true).then(expectFocus(DID_CANCEL))
      .key(VK_TAB, true).then(expectFocus(DID_OK))
      .then([] { WinSendMsg(item(22), BM_SETCHECK, MPFROMSHORT(1), MPVOID); })
      .key(VK_TAB, true).then(expectFocus(22))  // lands on the checked button
      .key(VK_TAB, true).then(expectFocus(14))
      .key(VK_ESC);
  // clang-format on
  EXPECT_EQ(run(), static_cast<ULONG>(DID_CANCEL));
  EXPECT_TRUE(controls.empty()) << "BM_SETCHECK from the program notifies nobody";
}

TEST_F(Dialogs, ArrowsMoveWithinTheGroupAndSelectAutoRadioButtons) {
  driver()
      .then([] { WinSetFocus(HWND_DESKTOP, item(21)); })
      .key(VK_DOWN)
      .then([this] {
        EXPECT_EQ(focusId(), 22) << screenDump();
        EXPECT_TRUE(checked(22));
        EXPECT_FALSE(checked(21));
      })
      .key(VK_DOWN)
      .key(VK_DOWN)
      .then(expectFocus(21))  // wraps within the group
      .key(VK_UP)
      .then([] { EXPECT_TRUE(checked(23)); })
      .key(VK_ESC);
  EXPECT_EQ(run(), static_cast<ULONG>(DID_CANCEL));
  const std::vector<std::pair<USHORT, USHORT>> want{
      {22, BN_CLICKED}, {23, BN_CLICKED}, {21, BN_CLICKED}, {23, BN_CLICKED}};
  EXPECT_EQ(controls, want) << "each selection by an arrow notifies the dialog";
}

TEST_F(Dialogs, TheDefaultButtonFollowsTheFocusAmongPushButtons) {
  driver()
      .then([] {
        EXPECT_TRUE(isDefault(DID_OK));
        EXPECT_FALSE(isDefault(DID_CANCEL));
      })
      .then([] { WinSetFocus(HWND_DESKTOP, item(DID_CANCEL)); })
      .then([] {
        EXPECT_TRUE(isDefault(DID_CANCEL));
        EXPECT_FALSE(isDefault(DID_OK));
      })
      .key(VK_TAB)  // back to the first field: the template's default returns
      .then([] {
        EXPECT_TRUE(isDefault(DID_OK));
        EXPECT_FALSE(isDefault(DID_CANCEL));
      })
      .key(VK_NEWLINE);
  EXPECT_EQ(run(), static_cast<ULONG>(DID_OK));
}

struct EndCase {
  const char* what;
  std::function<void(pm::headless::Driver&)> script;
  ULONG result;
};

TEST_F(Dialogs, EndsByEnterEscMnemonicAndClick) {
  const EndCase cases[] = {
      {"Enter in a field presses the default OK", [](auto& d) { d.key(VK_NEWLINE); }, DID_OK},
      {"Enter on Cancel presses Cancel", [](auto& d) { d.key(VK_TAB, true).key(VK_NEWLINE); },
       DID_CANCEL},
      {"Esc cancels", [](auto& d) { d.key(VK_ESC); }, DID_CANCEL},
      {"Alt+C presses Cancel", [](auto& d) { d.alt('c'); }, DID_CANCEL},
      {"a plain letter on a button is a mnemonic", [](auto& d) { d.key(VK_TAB, true).type("o"); },
       DID_OK},
      {"a click on Cancel",
       [](auto& d) {
         d.then([&d] {
           int column = 0, row = 0;
           ASSERT_TRUE(d.find("Cancel", &column, &row)) << d.screen();
           d.click(column + 1, row);
         });
       },
       DID_CANCEL},
  };
  for (const EndCase& c : cases) {
    c.script(driver());
    EXPECT_EQ(run(), c.result) << c.what;
    EXPECT_EQ(driver().pendingSteps(), 0u) << c.what;
  }
}

TEST_F(Dialogs, MnemonicsOfLabelsReachTheNextFieldButLettersGoToAFieldFirst) {
  driver()
      .type("t")
      .then([] {  // the focus is in a field: "t" is typed, not a mnemonic
        char text[16];
        WinQueryDlgItemText(dialog, 12, sizeof text, text);
        EXPECT_STREQ(text, "t");
        EXPECT_EQ(focusId(), 12);
      })
      .alt('t')
      .then(expectFocus(14))  // "Ci~ty" labels the second field
      .alt('g')
      .then([] {
        EXPECT_EQ(focusId(), 22);
        EXPECT_TRUE(checked(22));
      })
      .type("n")
      .then(expectFocus(12))  // on a radio button a plain letter is a mnemonic
      .key(VK_ESC);
  EXPECT_EQ(run(), static_cast<ULONG>(DID_CANCEL));
}

TEST_F(Dialogs, QueryDlgItemTextKeepsToTheBufferAndTheTerminator) {
  driver()
      .then([] {
        ASSERT_TRUE(WinSetDlgItemText(dialog, 12, "abcdefghij"));
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(WinQueryDlgItemText(dialog, 12, sizeof buffer, buffer), 7u);
        EXPECT_STREQ(buffer, "abcdefg");
        char one[1] = {'x'};
        EXPECT_EQ(WinQueryDlgItemText(dialog, 12, 1, one), 0u);
        EXPECT_EQ(one[0], '\0');
        EXPECT_EQ(WinQueryDlgItemText(dialog, 999, sizeof buffer, buffer), 0u);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, 11, WM_QUERYDLGCODE, MPVOID, MPVOID)),
                  static_cast<ULONG>(DLGC_STATIC));
      })
      .key(VK_ESC);
  run();
}

TEST_F(Dialogs, EntryFieldReachedByTabHasItsTextSelected) {
  driver()
      .then([] { WinSetDlgItemText(dialog, 14, "old"); })
      .key(VK_TAB)
      .type("new")
      .then([] {
        char text[16];
        WinQueryDlgItemText(dialog, 14, sizeof text, text);
        EXPECT_STREQ(text, "new") << "typing replaces the selected text";
      })
      .key(VK_ESC);
  run();
}

TEST_F(Dialogs, MessageBoxOverADialogDisablesItAndGivesTheFocusBack) {
  onUser = [](HWND hwnd) {
    userResult =
        WinMessageBox(HWND_DESKTOP, hwnd, "Something went wrong", "Trouble", 77, MB_OK | MB_ERROR);
  };
  driver()
      .key(VK_TAB)
      .then([] { WinPostMsg(dialog, WM_USER, MPVOID, MPVOID); })
      .then([this] {
        ASSERT_EQ(messageBoxes().size(), 1u);
        const auto& box = messageBoxes()[0];
        EXPECT_EQ(box.text, "Something went wrong");
        EXPECT_EQ(box.caption, "Trouble");
        EXPECT_EQ(box.id, 77u);
        EXPECT_EQ(box.style, static_cast<ULONG>(MB_OK | MB_ERROR));
        EXPECT_EQ(box.owner, dialog);
        EXPECT_EQ(box.parent, HWND_DESKTOP);
        EXPECT_TRUE(driver().find("Something went wrong")) << screenDump();
        EXPECT_TRUE(driver().find("(X)")) << screenDump();
        EXPECT_FALSE(WinIsWindowEnabled(dialog)) << "the owner is disabled while the box is up";
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        EXPECT_EQ(WinQueryWindowUShort(active, QWS_ID), 77);
      })
      .key(VK_ESC)  // an OK-only box answers Esc with OK
      .then([this] {
        EXPECT_EQ(userResult, static_cast<ULONG>(MBID_OK));
        EXPECT_TRUE(WinIsWindowEnabled(dialog));
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
        EXPECT_EQ(focusId(), 14) << "the focus the dialog had comes back" << screenDump();
        EXPECT_FALSE(driver().find("Something went wrong"));
      })
      .key(VK_NEWLINE);
  EXPECT_EQ(run(), static_cast<ULONG>(DID_OK));
}

TEST_F(Dialogs, MessageBoxAnswersOkCancelAndClicks) {
  struct BoxCase {
    ULONG style;
    std::function<void(pm::headless::Driver&)> script;
    ULONG result;
  };
  const BoxCase cases[] = {
      {MB_OK, [](auto& d) { d.key(VK_NEWLINE); }, MBID_OK},
      {MB_OKCANCEL, [](auto& d) { d.key(VK_ESC); }, MBID_CANCEL},
      {MB_OKCANCEL, [](auto& d) { d.key(VK_TAB).key(VK_NEWLINE); }, MBID_CANCEL},
      {MB_OK,
       [](auto& d) {
         d.then([&d] {
           int column = 0, row = 0;
           ASSERT_TRUE(d.find("OK", &column, &row)) << d.screen();
           d.click(column, row);
         });
       },
       MBID_OK},
  };
  for (const BoxCase& c : cases) {
    c.script(driver());
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                            "A line of text that is long enough to be wrapped "
                            "onto more than one line of the box, as a terminal is narrow",
                            "Caption", 1, c.style),
              c.result)
        << "style " << c.style;
  }
}

TEST_F(Dialogs, AMovableMessageBoxHasASystemMenuAndClosesByAltF4) {
  driver()
      .then([] {
        const HWND box = WinQueryActiveWindow(HWND_DESKTOP);
        EXPECT_EQ(WinQueryWindowUShort(box, QWS_ID), 5);
        EXPECT_NE(WinWindowFromID(box, FID_SYSMENU), NULLHANDLE);
      })
      .key(VK_F4, false, false, true);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Help Not Available", "Help Creation Error",
                          5, MB_OK | MB_MOVEABLE),
            static_cast<ULONG>(MBID_OK));
}

// Only a message box made with MB_MOVEABLE moves; one without it (the entry error box) stays
// where it was put whatever moves it: a drag of its title, the system menu's Move, Alt+F7. A
// dialog with a title bar moves by all three. Moves go right and up: the dialog starts at the
// bottom left corner of the desktop.
TEST_F(Dialogs, OnlyAMessageBoxWithMbMoveableMovesAndEveryDialogDoes) {
  struct MoveCase {
    const char* what;
    std::function<ULONG()> open;  // shows the window; the caption is "Small" or "Moving"
    bool movable;
    ULONG result;  // after Enter and, for a movable window, Esc
  };
  auto box = [](ULONG style) {
    return [style] {
      return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Where is it?", "Moving", 5, style);
    };
  };
  const MoveCase cases[] = {
      {"message box without MB_MOVEABLE", box(MB_OK | MB_ERROR), false, MBID_OK},
      {"message box with MB_MOVEABLE", box(MB_OK | MB_MOVEABLE), true, MBID_OK},
      {"dialog with a title bar", [this] { return run(kSmallDialog); }, true, DID_CANCEL},
  };
  for (const MoveCase& c : cases) {
    HWND window = 0;
    SWP start{};
    int column = 0, row = 0;
    // Where the window is against start, in cells right and up, as it ought to be.
    auto expectMovedBy = [&](LONG right, LONG up, const char* how) {
      return [&, right, up, how] {
        SWP now{};
        WinQueryWindowPos(window, &now);
        const LONG x = c.movable ? right : 0, y = c.movable ? up : 0;
        EXPECT_EQ(now.x - start.x, x * 8) << c.what << ", " << how << screenDump();
        EXPECT_EQ(now.y - start.y, y * 16) << c.what << ", " << how;
      };
    };
    pm::headless::Driver& d = driver();
    d.then([&] {
       window = WinQueryActiveWindow(HWND_DESKTOP);
       WinQueryWindowPos(window, &start);
       ASSERT_TRUE(d.find(WinQueryWindowUShort(window, QWS_ID) == kSmallDialog ? "Small" : "Moving",
                          &column, &row))
           << c.what << screenDump();
     }).then([&] {
      d.mouse(pm::MouseAction::Down, column, row).mouse(pm::MouseAction::Move, column + 3, row - 2);
      d.mouse(pm::MouseAction::Up, column + 3, row - 2)
          .then(expectMovedBy(3, 2, "dragged by the title"));
      d.then([&] {
        WinSendMsg(window, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      });
      d.key(VK_RIGHT).then(expectMovedBy(4, 2, "Move and Right"));
      if (c.movable) d.key(VK_NEWLINE);
      d.key(VK_F7, false, false, true).key(VK_RIGHT).key(VK_RIGHT).key(VK_UP);
      d.then(expectMovedBy(6, 3, "Alt+F7 and arrows"))
          .key(VK_NEWLINE);  // keeps, or closes a fixed box
      if (c.movable) d.then(expectMovedBy(6, 3, "Enter keeps")).key(VK_ESC);
    });
    EXPECT_EQ(c.open(), c.result) << c.what;
  }
}

// A dialog and a message box over it stand out by a shadow one cell off, the column right of
// each and the row below it dimmed over what lies there, outside the rectangle the window
// reports; when the box closes, what its shadow dimmed shows as it was.
TEST_F(Dialogs, DialogsAndMessageBoxesCastAShadowOutsideTheirRectangle) {
  pm::CellGrid underBox;
  // The window's cells are not dimmed, its strips are, over the characters that lie there;
  // returns how many strip cells are on the screen.
  auto expectShadow = [this](HWND window, const pm::CellGrid& under) {
    const pm::core::CellRect cells = pm::core::windowCells(window);
    RECTL rect{};
    WinQueryWindowRect(window, &rect);
    EXPECT_EQ(rect.xRight, cells.width * 8) << "the shadow is not part of the window";
    EXPECT_EQ(rect.yTop, cells.height * 16);
    const pm::CellGrid& grid = driver().grid();
    int strips = 0;
    for (int r = 0; r < grid.rows(); ++r) {
      for (int c = 0; c < grid.columns(); ++c) {
        const bool right =
            c == cells.column + cells.width && r > cells.row && r <= cells.row + cells.height;
        const bool below =
            r == cells.row + cells.height && c > cells.column && c <= cells.column + cells.width;
        const pm::Cell& cell = grid.at(c, r);
        if (cells.contains(c, r)) {
          EXPECT_FALSE(cell.flags & pm::kAttrDim) << "at " << c << ", " << r << screenDump();
        }
        if (!(right || below)) continue;
        ++strips;
        EXPECT_TRUE(cell.flags & pm::kAttrDim) << "no shadow at " << c << ", " << r << screenDump();
        EXPECT_EQ(cell.ch, under.at(c, r).ch)
            << "the shadow replaced the character at " << c << ", " << r;
      }
    }
    EXPECT_GT(strips, 0) << screenDump();
    return strips;
  };
  onUser = [](HWND hwnd) { WinMessageBox(HWND_DESKTOP, hwnd, "Shadows", "Box", 77, MB_OK); };
  driver()
      .then([&] {
        pm::CellGrid desktop(driver().grid().columns(), driver().grid().rows());
        for (int r = 0; r < desktop.rows(); ++r)
          for (int c = 0; c < desktop.columns(); ++c)
            desktop.at(c, r) = pm::Cell{U' ', pm::Role::Desktop, 0};
        const int strips = expectShadow(dialog, desktop);
        int dimmed = 0;
        for (int r = 0; r < desktop.rows(); ++r)
          for (int c = 0; c < desktop.columns(); ++c)
            dimmed += (driver().grid().at(c, r).flags & pm::kAttrDim) != 0;
        EXPECT_EQ(dimmed, strips) << "cells dimmed beside the shadow" << screenDump();
        underBox = driver().grid();
        WinPostMsg(dialog, WM_USER, MPVOID, MPVOID);
      })
      .then([&] { expectShadow(WinQueryActiveWindow(HWND_DESKTOP), underBox); })
      .key(VK_ESC)
      .then([&] {
        const pm::CellGrid& grid = driver().grid();
        for (int r = 0; r < grid.rows(); ++r)
          for (int c = 0; c < grid.columns(); ++c)
            EXPECT_TRUE(grid.at(c, r) == underBox.at(c, r))
                << "left over at " << c << ", " << r << screenDump();
      })
      .key(VK_ESC);
  EXPECT_EQ(run(), static_cast<ULONG>(DID_CANCEL));
}

// A key taken before dispatch that ends the dialog ends its loop at once: the script has no
// further key, and a loop that waited for one would find it ran out.
TEST_F(Dialogs, ADialogEndedByAKeyTakenBeforeDispatchNeedsNoFurtherInput) {
  struct EndCase {
    const char* what;
    USHORT dialogId;
    std::function<void(pm::headless::Driver&)> key;
    ULONG result;
  };
  const EndCase cases[] = {
      {"Alt+F4 on a dialog with a system menu", kSystemMenuDialog,
       [](auto& d) { d.key(VK_F4, false, false, true); }, DID_CANCEL},
      {"Ctrl+D, which the dialog's WM_TRANSLATEACCEL takes", kNavigationDialog,
       [](auto& d) { d.ctrl('d'); }, 42},
  };
  for (const EndCase& c : cases) {
    c.key(driver());
    EXPECT_EQ(run(c.dialogId), c.result) << c.what;
    EXPECT_FALSE(driver().starved()) << c.what << ": the dialog waited for another key";
    EXPECT_FALSE(WinIsWindow(hab, dialog)) << c.what;
  }
}

TEST_F(Dialogs, QuitInsideAModalLoopDismissesAndIsPostedAgain) {
  onUser = [](HWND hwnd) {
    userResult = WinMessageBox(HWND_DESKTOP, hwnd, "Inner", "Box", 1, MB_OKCANCEL);
  };
  driver().then([] { WinPostMsg(dialog, WM_USER, MPVOID, MPVOID); }).then([] {
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  });
  EXPECT_EQ(run(), static_cast<ULONG>(DID_CANCEL));
  EXPECT_EQ(userResult, static_cast<ULONG>(MBID_CANCEL));
  QMSG qmsg{};
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE) && qmsg.msg == WM_NULL) {}
  EXPECT_EQ(qmsg.msg, static_cast<ULONG>(WM_QUIT)) << "WM_QUIT must be posted again";
  EXPECT_FALSE(WinIsWindow(hab, dialog));
}

TEST_F(Dialogs, TheOwnerAndItsFrameAreDisabledWhileTheDialogRuns) {
  WinRegisterClass(hab, "Plain", WinDefWindowProc, 0, 0);
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Main", WS_VISIBLE, 0, 0, 320, 160,
                                     NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  const HWND client = WinCreateWindow(frame, "Plain", "", WS_VISIBLE, 8, 16, 300, 120, frame,
                                      HWND_TOP, FID_CLIENT, nullptr, nullptr);
  ASSERT_TRUE(frame && client);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  driver()
      .then([&] {
        EXPECT_FALSE(WinIsWindowEnabled(client));
        EXPECT_FALSE(WinIsWindowEnabled(frame));
        EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), client);
      })
      .click(38, 23)  // on the disabled frame: a beep, nothing else
      .then([this] { EXPECT_EQ(driver().beeps(), 1); })
      .key(VK_ESC);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, testDlgProc, NULLHANDLE, kSmallDialog, nullptr),
            static_cast<ULONG>(DID_CANCEL));
  EXPECT_TRUE(WinIsWindowEnabled(client));
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

MRESULT EXPENTRY focusingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    dialog = hwnd;
    userResult = *static_cast<ULONG*>(PVOIDFROMMP(mp2));
    EXPECT_EQ(WinQueryWindowUShort(HWNDFROMMP(mp1), QWS_ID), 12) << "mp1 names the first focus";
    EXPECT_FALSE(WinIsWindowVisible(hwnd)) << "the dialog is still hidden in WM_INITDLG";
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, DID_CANCEL));
    return MRFROMLONG(TRUE);  // the procedure chose the focus
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(Dialogs, LoadThenProcessKeepsTheFocusTheProcedureChose) {
  ULONG params = 1234;
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, focusingDlgProc, NULLHANDLE,
                              kNavigationDialog, &params);
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_EQ(userResult, 1234u) << "mp2 of WM_INITDLG carries the creation parameters";
  EXPECT_TRUE(WinIsWindowVisible(dlg)) << "a template with WS_VISIBLE is shown by WinLoadDlg";
  EXPECT_EQ(focusId(), DID_CANCEL);
  EXPECT_TRUE(isDefault(DID_CANCEL)) << "the focused push button is the default one";
  driver().key(VK_NEWLINE);
  EXPECT_EQ(WinProcessDlg(dlg), static_cast<ULONG>(DID_CANCEL));
  EXPECT_TRUE(WinIsWindow(hab, dlg)) << "WinProcessDlg leaves the dialog to its caller";
  EXPECT_FALSE(WinIsWindowVisible(dlg)) << "WinDismissDlg hides it";
  EXPECT_TRUE(WinDestroyWindow(dlg));
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, testDlgProc, NULLHANDLE, 4321, nullptr),
            static_cast<ULONG>(DID_ERROR))
      << "a template that does not exist";
}

TEST(DialogScript, AScriptThatRunsOutIsReportedAndEndsTheLoop) {
  pm::headless::Driver driver;
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  driver.key(VK_TAB);
  testing::internal::CaptureStderr();
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, testDlgProc, NULLHANDLE, kNavigationDialog, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, static_cast<ULONG>(DID_CANCEL));
  EXPECT_TRUE(driver.starved());
  EXPECT_NE(driver.starvedWhere().find("after step 1"), std::string::npos) << driver.starvedWhere();
  EXPECT_NE(err.find("waited for input"), std::string::npos) << err;
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
