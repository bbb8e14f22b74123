// control_base.cpp: the window procedure every standard control shares (controlProc) and the
// pressing of buttons by the mouse, Space and BM_CLICK.
#include "pm/controls/control_base.h"

namespace pm::controls {
namespace {

void paint(HWND hwnd, Control& control) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (Painter* painter = painterFromHps(hps)) control.paintCells(hwnd, *painter);
  WinEndPaint(hps);
}

void releaseCapture(HWND hwnd) {
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

}  // namespace

Control* controlBehind(HWND hwnd) {
  return static_cast<Control*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

MRESULT createControl(HWND hwnd, std::unique_ptr<Control> control) {
  Control* made = control.release();
  WinSetWindowPtr(hwnd, QWL_USER, made);
  made->create(hwnd);
  return 0;
}

MRESULT dispatchControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Control* control = controlBehind(hwnd);
  if (control == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      // A control that has the mouse captured lets it go.
      releaseCapture(hwnd);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      delete control;
      return 0;
    case WM_PAINT: paint(hwnd, *control); return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(control->dialogCode(hwnd));
    case WM_MATCHMNEMONIC:
      return control->hasMnemonic(hwnd) ? matchMnemonic(hwnd, mp1) : MRFROMLONG(FALSE);
    default: {
      MRESULT result = 0;
      if (control->handle(hwnd, msg, mp1, mp2, result)) return result;
      return defaultControlProc(hwnd, msg, mp1, mp2);
    }
  }
}

bool ButtonControl::handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
  result = MRFROMLONG(TRUE);
  switch (msg) {
    case BM_CLICK:
      activate(hwnd, false);
      result = 0;
      return true;
    case BM_QUERYHILITE: result = MRFROMLONG(tracking); return true;
    case WM_CHAR:
      // Space acts on the way down: a terminal reports no key releases.
      if (!isSpaceKey(mp1, mp2)) return false;
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP)) activate(hwnd, false);
      return true;
    case WM_BUTTON1DBLCLK: doubleClick(hwnd, mp1, mp2, result); return true;
    case WM_BUTTON1DOWN:
      if (!WinIsWindowEnabled(hwnd)) return true;
      tracking = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      if (!(windowStyle(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
      repaint(hwnd);
      return true;
    case WM_BUTTON1UP: {
      if (!tracking) return true;
      tracking = false;
      releaseCapture(hwnd);
      repaint(hwnd);
      if (mouseInside(hwnd, mp1)) activate(hwnd, true);
      return true;
    }
    default: return false;
  }
}

void ButtonControl::doubleClick(HWND hwnd, MPARAM mp1, MPARAM mp2, MRESULT& result) {
  ButtonControl::handle(hwnd, WM_BUTTON1DOWN, mp1, mp2, result);
}

}  // namespace pm::controls
