// control_support.cpp: helpers the standard control classes share (text, notifications,
// focus, mouse positions).
#include "pm/controls/control_support.h"

#include "pm/core/text_measure.h"

#include <cctype>

namespace pm::controls {

MRESULT defaultControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      repaint(hwnd);
      return result;
    }
    case WM_SETFOCUS:
    case WM_ENABLE: repaint(hwnd); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

std::string windowText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, length + 1, text.data());
  text.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return text;
}

ULONG windowStyle(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

bool hasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd; }

void repaint(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void beep() { WinAlarm(HWND_DESKTOP, WA_WARNING); }

void notifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner == NULLHANDLE) return;
  WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
             MPFROMHWND(hwnd));
}

MRESULT matchMnemonic(HWND hwnd, MPARAM mp1) {
  char mnemonic = mnemonicOf(windowText(hwnd));
  int typed = std::toupper(static_cast<unsigned char>(CHAR1FROMMP(mp1)));
  return MRFROMLONG(mnemonic != 0 && typed == static_cast<unsigned char>(mnemonic));
}

bool isSpaceKey(MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  if (flags & (KC_CTRL | KC_ALT)) return false;
  if ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) return true;
  return (flags & KC_CHAR) && SHORT1FROMMP(mp2) == ' ';
}

bool mouseInside(HWND hwnd, MPARAM mp1) {
  if (core::pixelSurface()) {
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= 0 && y >= 0 && x < rect.xRight && y < rect.yTop;
  }
  int column = 0, row = 0;
  return mouseCell(hwnd, mp1, &column, &row);
}

bool mouseCell(HWND hwnd, MPARAM mp1, int* column, int* row) {
  const core::CellRect cells = core::windowCells(hwnd);
  const core::CellOffset at = core::cellOfMouse(hwnd, mp1);
  *column = at.column;
  *row = at.row;
  return at.column >= 0 && at.row >= 0 && at.column < cells.width && at.row < cells.height;
}

}  // namespace pm::controls
