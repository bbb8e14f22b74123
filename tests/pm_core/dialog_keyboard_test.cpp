// dialog_keyboard_test.cpp: the dialog keyboard is WinDefDlgProc's, so it works the same under
// WinProcessDlg and under a program's own WinGetMsg / WinDispatchMsg loop, and it walks the
// dialog's children as they are: controls made after the dialog take part in Tab, the arrows
// and the mnemonics, destroyed ones drop out, and a mnemonic is whatever a control answers to
// WM_MATCHMNEMONIC. Every test runs each script under both loops.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/pm_core/test_resources.h"
#include "tests/support/pm_fixture.h"

namespace {

HWND dialog = 0;
ULONG commanded = 0;  // the last WM_COMMAND the dialog saw, which dismisses it

MRESULT EXPENTRY keyboardDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) dialog = hwnd;
  if (msg == WM_COMMAND) commanded = SHORT1FROMMP(mp1);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

struct Loop {
  const char* what;
  std::function<ULONG(HWND dlg)> run;  // runs the shown dialog until it is dismissed
};

// The program's own loop: nothing of the dialog manager's but WinDefDlgProc.
ULONG runOwnLoop(HWND dlg) {
  QMSG qmsg{};
  while (WinIsWindowVisible(dlg) && WinGetMsg(0, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(0, &qmsg);
  return commanded;
}

const Loop kLoops[] = {
    {"WinProcessDlg", [](HWND dlg) { return WinProcessDlg(dlg); }},
    {"the program's own loop", runOwnLoop},
};

// A test class whose mnemonic is not in its text: it answers WM_MATCHMNEMONIC for K only (its
// text shows "~Q"), and a press posts WM_COMMAND with its id.
MRESULT EXPENTRY knobProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_BUTTON);
    case WM_MATCHMNEMONIC: return MRFROMLONG(CHAR1FROMMP(mp1) == 'k' || CHAR1FROMMP(mp1) == 'K');
    case BM_CLICK:
      WinPostMsg(WinQueryWindow(hwnd, QW_OWNER), WM_COMMAND,
                 MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class DialogKeyboard : public pm::testing::PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    WinRegisterClass(hab, "Knob", knobProc, 0, 0);
  }
  // Loads the navigation dialog (shown by its template), runs it by loop, destroys it.
  ULONG run(const Loop& loop) {
    dialog = 0;
    commanded = 0;
    const HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, keyboardDlgProc, NULLHANDLE,
                                kNavigationDialog, nullptr);
    if (!dlg) return DID_ERROR;
    const ULONG result = loop.run(dlg);
    WinDestroyWindow(dlg);
    return result;
  }
  static USHORT focusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  static HWND item(USHORT id) { return WinWindowFromID(dialog, id); }
  static bool checked(USHORT id) {
    return WinSendMsg(item(id), BM_QUERYCHECK, MPVOID, MPVOID) != 0;
  }
  static std::string text(USHORT id) {
    char buffer[16] = {};
    WinQueryDlgItemText(dialog, id, sizeof buffer, buffer);
    return buffer;
  }
  // A control of the dialog made now, at the bottom of the sibling order (after every other),
  // owned by the dialog, in the dialog's lower right corner.
  static HWND add(PCSZ windowClass, ULONG style, PCSZ label, USHORT id) {
    return WinCreateWindow(dialog, windowClass, label, WS_VISIBLE | style, 216, 16, 80, 16, dialog,
                           HWND_BOTTOM, id, nullptr, nullptr);
  }
  std::function<void()> expectFocus(USHORT id, const char* what) {
    return [this, id, what] { EXPECT_EQ(focusId(), id) << what << screenDump(); };
  }
};

TEST_F(DialogKeyboard, TabArrowsMnemonicsEnterAndEscUnderEitherLoop) {
  for (const Loop& loop : kLoops) {
    pm::headless::Driver& d = driver();
    d.type("t")
        .then([&] {
          EXPECT_EQ(text(12), "t") << loop.what << ": a letter in a field is typed";
          EXPECT_EQ(focusId(), 12) << loop.what;
        })
        .key(VK_TAB)
        .then(expectFocus(14, loop.what))
        .key(VK_TAB)
        .then(expectFocus(21, loop.what))
        .key(VK_DOWN)
        .then([&] {
          EXPECT_EQ(focusId(), 22) << loop.what;
          EXPECT_TRUE(checked(22)) << loop.what << ": an arrow selects an auto radio button";
        })
        .key(VK_TAB)
        .then(expectFocus(DID_OK, loop.what))
        .key(VK_TAB)
        .then(expectFocus(DID_CANCEL, loop.what))
        .key(VK_TAB)
        .then(expectFocus(12, loop.what))
        .key(VK_TAB, true)
        .then(expectFocus(DID_CANCEL, loop.what))
        .alt('t')
        .then(expectFocus(14, loop.what))  // the label "Ci~ty" names the field after it
        .alt('b')
        .then([&] {
          EXPECT_EQ(focusId(), 23) << loop.what;
          EXPECT_TRUE(checked(23)) << loop.what;
        })
        .key(VK_NEWLINE);  // on a radio button: the default button, OK
    EXPECT_EQ(run(loop), static_cast<ULONG>(DID_OK)) << loop.what;
    d.key(VK_ESC);
    EXPECT_EQ(run(loop), static_cast<ULONG>(DID_CANCEL)) << loop.what;
  }
}

// Made after the dialog, below everything: a push button that joins the OK / Cancel group, and
// a label with a field. The frame's title bar, between Cancel and them in the sibling order,
// is never focused.
TEST_F(DialogKeyboard, ControlsMadeAfterTheDialogTakePart) {
  for (const Loop& loop : kLoops) {
    pm::headless::Driver& d = driver();
    d.then([&] {
       ASSERT_NE(add(WC_BUTTON, WS_TABSTOP | BS_PUSHBUTTON, "~Extra", 30), NULLHANDLE) << loop.what;
       ASSERT_NE(add(WC_STATIC, WS_GROUP | SS_TEXT | DT_MNEMONIC, "~Zip", 31), NULLHANDLE)
           << loop.what;
       ASSERT_NE(add(WC_ENTRYFIELD, WS_TABSTOP | ES_MARGIN, "", 32), NULLHANDLE) << loop.what;
     })
        .key(VK_TAB, true)
        .then(expectFocus(32, loop.what))
        .key(VK_TAB, true)
        .then(expectFocus(30, loop.what))
        .key(VK_TAB)
        .then(expectFocus(32, loop.what))
        .key(VK_TAB)
        .then(expectFocus(12, loop.what))
        .then([] { WinSetFocus(HWND_DESKTOP, item(DID_CANCEL)); })
        .key(VK_RIGHT)
        .then(expectFocus(30, loop.what))
        .key(VK_RIGHT)
        .then(expectFocus(DID_OK, loop.what))  // round within the group
        .alt('z')
        .then(expectFocus(32, loop.what))
        .alt('e');
    EXPECT_EQ(run(loop), 30u) << loop.what << ": Alt+E presses the new button";
  }
}

TEST_F(DialogKeyboard, DestroyedControlsDropOut) {
  for (const Loop& loop : kLoops) {
    pm::headless::Driver& d = driver();
    d.then([&] {
       for (USHORT id : {13, 14, 22})
         EXPECT_TRUE(WinDestroyWindow(item(id))) << loop.what << " " << id;
     })
        .key(VK_TAB)
        .then(expectFocus(21, loop.what))
        .key(VK_DOWN)
        .then(expectFocus(23, loop.what))
        .key(VK_DOWN)
        .then(expectFocus(21, loop.what))
        .alt('t')
        .alt('g')
        .then(expectFocus(21, loop.what))  // their labels are gone
        .key(VK_TAB)
        .key(VK_TAB)
        .key(VK_TAB)
        .then(expectFocus(12, loop.what))
        .then([&] { EXPECT_TRUE(WinDestroyWindow(item(DID_OK))) << loop.what; })
        .key(VK_NEWLINE)
        .then([&] {  // the default button is gone: nothing to press
          EXPECT_EQ(focusId(), 12) << loop.what;
          EXPECT_TRUE(WinIsWindowVisible(dialog)) << loop.what;
        })
        .key(VK_ESC);
    EXPECT_EQ(run(loop), static_cast<ULONG>(DID_CANCEL)) << loop.what;
  }
}

TEST_F(DialogKeyboard, AMnemonicIsWhatTheControlAnswersToWmMatchMnemonic) {
  for (const Loop& loop : kLoops) {
    pm::headless::Driver& d = driver();
    d.then([&] {
       ASSERT_NE(add("Knob", WS_GROUP | WS_TABSTOP, "Plain ~Q", 40), NULLHANDLE) << loop.what;
     })
        .alt('q')
        .then(expectFocus(12, loop.what))  // a "~Q" in its text is not asked about
        .then([] { WinSetFocus(HWND_DESKTOP, item(DID_OK)); })
        .type("k");  // a plain letter on a push button is a mnemonic
    EXPECT_EQ(run(loop), 40u) << loop.what;
  }
}

// A top-level window the dialog owns hands the keys it does not use to its owner, the dialog;
// they are not the dialog's, and the focus stays in that window.
TEST_F(DialogKeyboard, KeysOfAWindowTheDialogOwnsButDoesNotHoldAreNotItsOwn) {
  WinRegisterClass(hab, "Plain", WinDefWindowProc, 0, 0);
  for (const Loop& loop : kLoops) {
    HWND owned = 0;
    pm::headless::Driver& d = driver();
    d.then([&] {
       owned = WinCreateWindow(HWND_DESKTOP, "Plain", "", WS_VISIBLE, 0, 0, 80, 32, dialog,
                               HWND_TOP, 50, nullptr, nullptr);
       ASSERT_NE(owned, NULLHANDLE) << loop.what;
       WinSetFocus(HWND_DESKTOP, owned);
     })
        .key(VK_TAB)
        .key(VK_DOWN)
        .alt('c')
        .key(VK_NEWLINE)
        .then([&] {
          EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owned) << loop.what;
          EXPECT_TRUE(WinIsWindowVisible(dialog)) << loop.what;
          WinDestroyWindow(owned);
          WinSetFocus(HWND_DESKTOP, item(12));
        })
        .key(VK_ESC);
    EXPECT_EQ(run(loop), static_cast<ULONG>(DID_CANCEL)) << loop.what;
  }
}

}  // namespace
