// frame_fixture.cpp: the recording client and the frame test fixture.
#include "tests/pm_frame/frame_fixture.h"

#include <string_view>

#include "pm/core/utf8.h"

namespace frame_test {
namespace {

std::vector<Received> messages;
PFNWP frameProcedure = nullptr;
HWND mainFrame = NULLHANDLE;

void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  pm::testing::record(messages, hwnd, msg, mp1, mp2);
}

// A client like a program's: commands, close, keys (Tab and the arrows answered TRUE) and the
// pop-up menu on a button-2 double click.
MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
    case WM_COMMAND:
    case WM_HELP:
    case WM_CLOSE: record(hwnd, msg, mp1, mp2); return 0;
    case WM_CHAR: {
      record(hwnd, msg, mp1, mp2);
      if (!(SHORT1FROMMP(mp1) & KC_VIRTUALKEY)) return MRFROMLONG(FALSE);
      switch (SHORT2FROMMP(mp2)) {
        case VK_TAB:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: return MRFROMLONG(TRUE);
        default: return MRFROMLONG(FALSE);
      }
    }
    case WM_BUTTON2DBLCLK: {
      record(hwnd, msg, mp1, mp2);
      HWND menu = WinLoadMenu(hwnd, NULLHANDLE, kMainId);
      WinPopupMenu(hwnd, mainFrame, menu, 100, 100, kMenuFiles, popupFlags);
      return 0;
    }
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY recordingFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOMMAND) record(hwnd, msg, mp1, mp2);
  return frameProcedure(hwnd, msg, mp1, mp2);
}

}  // namespace

ULONG popupFlags = PU_POSITIONONITEM | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON2;

void FrameTest::SetUp() {
  PmTest::SetUp();
  messages.clear();
  popupFlags = PU_POSITIONONITEM | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON2;
  ASSERT_TRUE(WinRegisterClass(hab, "Frame Test Client", clientProc, CS_SIZEREDRAW, 0));
}

void FrameTest::TearDown() {
  if (frame && WinIsWindow(hab, frame)) WinDestroyWindow(frame);
  mainFrame = NULLHANDLE;
  PmTest::TearDown();
}

void FrameTest::createMain(ULONG flags, PCSZ title) {
  frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Frame Test Client", title, 0, NULLHANDLE,
                             kMainId, &client);
  ASSERT_NE(frame, NULLHANDLE);
  mainFrame = frame;
  frameProcedure = WinSubclassWindow(frame, recordingFrameProc);
  WinSetWindowPos(frame, HWND_TOP, 55, 350, 525, 75, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void FrameTest::quitAfterScript() {
  driver().then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
}

std::vector<Received>& FrameTest::received() { return messages; }

std::vector<USHORT> FrameTest::commands(ULONG msg) {
  return pm::testing::firstWordsOf(messages, msg);
}

void FrameTest::cellOf(const std::string& text, int& column, int& row, int fromRow) {
  column = row = -1;
  for (int r = fromRow; r < driver().grid().rows(); ++r) {
    const std::string line = driver().row(r);
    if (line.find(text) != std::string::npos) {
      // Columns count cells, not bytes of UTF-8.
      column = static_cast<int>(
          pm::decodeUtf8(std::string_view(line).substr(0, line.find(text))).size());
      row = r;
      return;
    }
  }
  ADD_FAILURE() << "\"" << text << "\" is not on the screen at or below row " << fromRow
                << screenDump();
}

SWP FrameTest::framePos() {
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  return swp;
}

}  // namespace frame_test
