// paint_test.cpp: the screen is composed back to front through WM_PAINT; a painter draws in
// its window's cells, clipped to the window and its ancestors; hidden windows draw nothing; a
// client that answers WM_ERASEBACKGROUND TRUE is erased; the focus window's caret is shown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pm/core/painter.h"
#include "tests/support/pm_fixture.h"

namespace {

// Fills its cells with the first letter of its text, draws the text at the top left and puts
// the caret after it.
MRESULT EXPENTRY painterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (pm::Painter* p = pm::painterFromHps(hps)) {
      char text[32];
      WinQueryWindowText(hwnd, sizeof text, text);
      p->fill(0, 0, p->width(), p->height(), static_cast<unsigned char>(text[0]), pm::Role::Window);
      const int drawn = p->text(0, 0, text, pm::Role::Window);
      p->setCaret(drawn, 0);
    }
    WinEndPaint(hps);
    return 0;
  }
  if (msg == WM_ERASEBACKGROUND) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Paint : public pm::testing::PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab, "Painter", painterProc, 0, 0));
  }
  HWND make(HWND parent, const char* text, int column, int rowFromBottom, int columns, int rows,
            ULONG style = WS_VISIBLE, USHORT id = 1) {
    return WinCreateWindow(parent, "Painter", text, style, column * 8, rowFromBottom * 16,
                           columns * 8, rows * 16, NULLHANDLE, HWND_TOP, id, nullptr, nullptr);
  }
  void show() {
    driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    runMessageLoop();
  }
};

TEST_F(Paint, WindowsPaintBackToFrontClippedToTheirParents) {
  const HWND back = make(HWND_DESKTOP, "back", 0, 20, 10, 4);  // rows 0-3 of the screen
  make(HWND_DESKTOP, "FRONT", 6, 21, 6, 2);                    // over back's right part
  make(back, "child-clipped", 8, 3, 13, 1);                    // sticks out of back
  show();
  EXPECT_EQ(driver().row(0).substr(0, 14), "backbbbbch    ")
      << "the child is clipped to back" << screenDump();
  EXPECT_EQ(driver().row(1).substr(0, 14), "bbbbbbFRONTF  ") << screenDump();
  EXPECT_EQ(driver().row(2).substr(0, 14), "bbbbbbFFFFFF  ") << screenDump();
  EXPECT_EQ(driver().row(3).substr(0, 14), "bbbbbbbbbb    ") << screenDump();
}

TEST_F(Paint, HiddenWindowsAndTheirChildrenDrawNothing) {
  const HWND hidden = make(HWND_DESKTOP, "hidden", 0, 22, 10, 2, 0);
  make(hidden, "kid", 0, 0, 3, 1);
  show();
  EXPECT_FALSE(driver().find("hidden"));
  EXPECT_FALSE(driver().find("kid"));
  WinShowWindow(hidden, TRUE);
  show();
  EXPECT_TRUE(driver().find("hidden")) << screenDump();
  EXPECT_TRUE(driver().find("kid")) << screenDump();
}

TEST_F(Paint, ControlCharactersAreDrawnAsGlyphs) {
  make(HWND_DESKTOP, "a\x01\x1b\x7f", 0, 23, 6, 1);
  show();
  EXPECT_EQ(driver().row(0).substr(0, std::string("a☺←⌂").size()), "a☺←⌂") << screenDump();
}

TEST_F(Paint, TheFocusWindowShowsItsCaret) {
  const HWND w = make(HWND_DESKTOP, "abc", 4, 10, 10, 1);
  show();
  EXPECT_FALSE(driver().caret().visible) << "no focus, no caret";
  WinSetFocus(HWND_DESKTOP, w);
  show();
  const pm::Caret caret = driver().caret();
  EXPECT_TRUE(caret.visible);
  EXPECT_EQ(caret.column, 4 + 3);
  EXPECT_EQ(caret.row, 24 - 11);
}

TEST_F(Paint, OnlyAFramesClientIsAskedToEraseItsBackground) {
  driver().checkPaint(false);  // the check's own composition would ask the client a second time
  static std::vector<USHORT> asked;
  asked.clear();
  WinRegisterClass(
      hab, "Eraser",
      [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_ERASEBACKGROUND) {
          asked.push_back(WinQueryWindowUShort(hwnd, QWS_ID));
          return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      },
      0, 0);
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", WS_VISIBLE | FS_BORDER, 0, 0,
                                     160, 80, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  for (USHORT id : {USHORT(FID_CLIENT), USHORT(7)})
    ASSERT_TRUE(WinCreateWindow(frame, "Eraser", "", WS_VISIBLE, 8, 16, 64, 32, frame, HWND_TOP, id,
                                nullptr, nullptr));
  show();
  EXPECT_EQ(asked, std::vector<USHORT>{FID_CLIENT});
}

}  // namespace

// Painting by damage. Every frame of every headless test is also checked against the whole
// screen composed afresh (the driver's paint check); these tests show the check catches a
// missed repaint, and that damage, bursts and resizes behave.

namespace {

std::string shownLabel;     // what a LabelWindow paints: a program's own state
std::vector<HWND> painted;  // the windows asked to paint, in order

MRESULT EXPENTRY labelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    painted.push_back(hwnd);
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (pm::Painter* p = pm::painterFromHps(hps)) {
      p->fill(0, 0, p->width(), p->height(), U' ', pm::Role::Window);
      p->text(0, 0, shownLabel, pm::Role::Window);
    }
    WinEndPaint(hps);
    return 0;
  }
  if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_CHAR)) {  // typing appends to the label
    shownLabel += static_cast<char>(CHAR1FROMMP(mp2));
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Damage : public Paint {
 protected:
  void SetUp() override {
    Paint::SetUp();
    shownLabel = "first";
    painted.clear();
    ASSERT_TRUE(WinRegisterClass(hab, "Label", labelProc, 0, 0));
  }
  HWND label(int column, int rowFromBottom, int columns) {
    return WinCreateWindow(HWND_DESKTOP, "Label", "", WS_VISIBLE, column * 8, rowFromBottom * 16,
                           columns * 8, 16, NULLHANDLE, HWND_TOP, 9, nullptr, nullptr);
  }
};

TEST_F(Damage, AChangeNotInvalidatedIsCaughtAndWinInvalidateRectRepaintsIt) {
  const HWND w = label(0, 23, 20);
  show();
  ASSERT_TRUE(driver().find("first")) << screenDump();
  shownLabel = "second";  // the program's state changes, nobody says so
  WinSetWindowPos(make(HWND_DESKTOP, "elsewhere", 40, 0, 5, 1), 0, 0, 0, 0, 0, SWP_HIDE);
  show();
  EXPECT_TRUE(driver().find("first"))
      << "nothing damaged the label, so it was not painted again" << screenDump();
  EXPECT_NE(driver().paintFault().find("was not repainted"), std::string::npos)
      << "the paint check must see the stale label: " << driver().paintFault();
  driver().forgetPaintFault();
  WinInvalidateRect(w, nullptr, FALSE);
  show();
  EXPECT_TRUE(driver().find("second")) << screenDump();
}

TEST_F(Damage, OnlyWindowsOverTheDamageArePaintedAndAnUndamagedScreenIsNotSent) {
  driver().checkPaint(false);  // its own composition would paint every window
  const HWND left = label(0, 23, 20);
  const HWND right = label(40, 23, 20);
  show();
  painted.clear();
  const int frames = driver().frames();
  show();
  EXPECT_TRUE(painted.empty()) << "nothing was damaged";
  EXPECT_EQ(driver().frames(), frames) << "an unchanged screen is not presented again";
  WinInvalidateRect(right, nullptr, FALSE);
  show();
  EXPECT_EQ(painted, std::vector<HWND>{right}) << "the left window is away from the damage";
  // Part of a window: only what touches the rectangle (its first 4 columns) is damaged.
  painted.clear();
  const RECTL firstColumns{0, 0, 32, 16};
  WinInvalidateRect(left, &firstColumns, FALSE);
  show();
  EXPECT_EQ(painted, std::vector<HWND>{left});
  EXPECT_EQ(driver().lastFrameCells(), 4);
}

struct Uncover {
  const char* what;
  void (*act)(HWND front, HWND back);
};

TEST_F(Damage, WhatAWindowUncoversIsPaintedAgain) {
  const Uncover cases[] = {
      {"hidden", [](HWND front, HWND) { WinShowWindow(front, FALSE); }},
      {"destroyed", [](HWND front, HWND) { WinDestroyWindow(front); }},
      {"moved away", [](HWND front, HWND) { WinSetWindowPos(front, 0, 400, 0, 0, 0, SWP_MOVE); }},
      {"made smaller", [](HWND front, HWND) { WinSetWindowPos(front, 0, 0, 0, 8, 16, SWP_SIZE); }},
      {"put behind",
       [](HWND front, HWND back) { WinSetWindowPos(front, back, 0, 0, 0, 0, SWP_ZORDER); }},
  };
  for (const Uncover& c : cases) {
    const HWND back = make(HWND_DESKTOP, "back", 0, 20, 10, 4);   // rows 0-3
    const HWND front = make(HWND_DESKTOP, "FRONT", 2, 21, 6, 2);  // rows 1-2, columns 2-7
    show();
    ASSERT_EQ(driver().row(1).substr(0, 10), "bbFRONTFbb") << c.what << screenDump();
    c.act(front, back);
    show();
    EXPECT_EQ(driver().row(1).substr(1, 9), "bbbbbbbbb") << c.what << screenDump();
    // (made smaller, it keeps its lower left cell: row 2, column 2)
    EXPECT_EQ(driver().row(2).substr(3, 7), "bbbbbbb") << c.what << screenDump();
    WinDestroyWindow(back);
    WinDestroyWindow(front);
  }
}

TEST_F(Damage, ABurstOfKeysIsOneFrameAndABurstOfBeepsOneBeep) {
  const HWND w = label(0, 23, 60);
  WinSetFocus(HWND_DESKTOP, w);
  shownLabel.clear();
  show();
  int frames = driver().frames();
  driver().paste("typed ahead, all at once");
  show();
  EXPECT_TRUE(driver().find("typed ahead, all at once")) << screenDump();
  EXPECT_EQ(driver().frames() - frames, 1) << "the burst is shown in one frame";
  frames = driver().frames();
  driver().type("ab");  // two keys with a wait between them: two frames
  show();
  EXPECT_EQ(driver().frames() - frames, 2);
  // Characters without a byte of code page 437 are refused with a beep: one for the burst.
  driver().paste("€€€€€");
  show();
  EXPECT_EQ(driver().beeps(), 1);
  driver().type("€€");
  show();
  EXPECT_EQ(driver().beeps(), 3) << "keys that came apart beep apart";
}

TEST_F(Damage, ResizesInABurstAreLaidOutOnceAtTheLastSize) {
  const HWND w = make(HWND_DESKTOP, "right", 70, 0, 10, 1);  // at the right edge of 80 columns
  show();
  const int frames = driver().frames();
  driver().resizes({{50, 20}, {100, 30}, {60, 15}});
  show();
  EXPECT_EQ(driver().frames() - frames, 1);
  EXPECT_EQ(driver().grid().columns(), 60);
  SWP swp;
  WinQueryWindowPos(w, &swp);
  EXPECT_EQ(swp.x, 50 * 8) << "kept on the 60-column screen";
  EXPECT_EQ(driver().row(14).substr(50, 5), "right") << screenDump();
}

TEST_F(Damage, WinUpdateWindowPaintsNow) {
  const HWND w = label(0, 23, 20);
  show();
  shownLabel = "now";
  WinInvalidateRect(w, nullptr, FALSE);
  WinUpdateWindow(w);
  EXPECT_TRUE(driver().find("now")) << "shown before the program waits for input" << screenDump();
}

// A keystroke repaints what it changed, however large the screen: the same cells are sent on
// 80 x 24 and on 300 x 100.
class KeystrokeCost : public pm::testing::PmTest,
                      public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  KeystrokeCost() : PmTest(GetParam().first, GetParam().second) {}
};

TEST_P(KeystrokeCost, ATypedCharacterSendsOnlyItsEntryField) {
  ASSERT_TRUE(WinRegisterClass(hab, "Painter", painterProc, 0, 0));
  RECTL desk;
  WinQueryWindowRect(HWND_DESKTOP, &desk);
  const HWND back = WinCreateWindow(HWND_DESKTOP, "Painter", ".", WS_VISIBLE, 0, 0, desk.xRight,
                                    desk.yTop, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  const HWND field = WinCreateWindow(back, WC_ENTRYFIELD, "", WS_VISIBLE, 80, 160, 160, 16, back,
                                     HWND_TOP, 2, nullptr, nullptr);
  ASSERT_NE(field, NULLHANDLE);
  WinSetFocus(HWND_DESKTOP, field);
  driver().type("x").then([this] {
    EXPECT_EQ(driver().lastFrameCells(), 20) << "the field's 20 cells, nothing else";
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  });
  runMessageLoop();
  EXPECT_TRUE(driver().find("x")) << screenDump();
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, KeystrokeCost,
                         ::testing::Values(std::make_pair(80, 24), std::make_pair(300, 100)));

}  // namespace
