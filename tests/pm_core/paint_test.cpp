// paint_test.cpp: the screen is composed back to front through WM_PAINT; a painter draws in
// its window's cells, clipped to the window and its ancestors; hidden windows draw nothing; a
// client that answers WM_ERASEBACKGROUND TRUE is erased; the focus window's caret is shown.
#include <gtest/gtest.h>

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
    return WinCreateWindow(parent, "Painter", text, style, column * 8, rowFromBottom * 16, columns * 8,
                           rows * 16, NULLHANDLE, HWND_TOP, id, nullptr, nullptr);
  }
  void show() {
    driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    runMessageLoop();
  }
};

TEST_F(Paint, WindowsPaintBackToFrontClippedToTheirParents) {
  const HWND back = make(HWND_DESKTOP, "back", 0, 20, 10, 4);   // rows 0-3 of the screen
  make(HWND_DESKTOP, "FRONT", 6, 21, 6, 2);                      // over back's right part
  make(back, "child-clipped", 8, 3, 13, 1);                      // sticks out of back
  show();
  EXPECT_EQ(driver().row(0).substr(0, 14), "backbbbbch    ") << "the child is clipped to back" << screenDump();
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
  WinRegisterClass(hab, "Eraser", [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_ERASEBACKGROUND) {
      asked.push_back(WinQueryWindowUShort(hwnd, QWS_ID));
      return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }, 0, 0);
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", WS_VISIBLE | FS_BORDER, 0, 0, 160, 80,
                                     NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  for (USHORT id : {USHORT(FID_CLIENT), USHORT(7)})
    ASSERT_TRUE(WinCreateWindow(frame, "Eraser", "", WS_VISIBLE, 8, 16, 64, 32, frame, HWND_TOP, id, nullptr, nullptr));
  show();
  EXPECT_EQ(asked, std::vector<USHORT>{FID_CLIENT});
}

}  // namespace
