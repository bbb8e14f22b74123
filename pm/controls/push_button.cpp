// push_button.cpp: the BS_PUSHBUTTON button: one row "[  Ok  ]" with the mnemonic underlined,
// pressed by Space, BM_CLICK or a click (button 1 down and up inside). A press posts WM_COMMAND
// (id, CMDSRC_PUSHBUTTON, mouse or not) to the owner, or WM_HELP for BS_HELP. BM_SETDEFAULT
// moves the default look, which the dialog manager reads back through WM_QUERYDLGCODE.
#include "pm/controls/control_support.h"

namespace pm::controls {
namespace {

struct PushButton {
  bool isDefault = false;
  bool tracking = false;  // button 1 went down inside and has not come up yet
};

void press(HWND hwnd, bool byMouse) {
  if (!WinIsWindowEnabled(hwnd)) return;
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner == NULLHANDLE) return;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  ULONG msg = (windowStyle(hwnd) & BS_HELP) ? WM_HELP : WM_COMMAND;
  // Posted, as PM does: the owner acts once the button has finished with the input.
  WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byMouse));
}

void paint(HWND hwnd, const PushButton& button) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (Painter* painter = painterFromHps(hps)) {
    int width = painter->width();
    Role role = Role::Button;
    if (!WinIsWindowEnabled(hwnd)) role = Role::Disabled;
    else if (hasFocus(hwnd)) role = Role::ButtonFocus;
    else if (button.isDefault) role = Role::ButtonDefault;
    // Only the middle row is the button; the rest of a taller rectangle is background.
    painter->fill(0, 0, width, painter->height(), U' ', Role::Window);
    int row = middleRow(*painter);
    painter->fill(0, row, width, 1, U' ', role);

    std::string text = windowText(hwnd);
    int textWidth = mnemonicTextWidth(text);
    bool brackets = width >= textWidth + 2;
    if (brackets) {
      painter->put(0, row, U'[', role);
      painter->put(width - 1, row, U']', role);
    }
    int inner = brackets ? width - 2 : width;
    int column = (brackets ? 1 : 0) + (textWidth < inner ? (inner - textWidth) / 2 : 0);
    painter->mnemonicText(column, row, text, role);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT pushButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PushButton* button = stateOf<PushButton>(hwnd);
  if (msg == WM_CREATE) {
    createState<PushButton>(hwnd);
    stateOf<PushButton>(hwnd)->isDefault = (windowStyle(hwnd) & BS_DEFAULT) != 0;
    return 0;
  }
  if (button == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);

  switch (msg) {
    case WM_DESTROY:
      destroyState<PushButton>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *button);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | (button->isDefault ? DLGC_DEFAULT : 0));
    case WM_MATCHMNEMONIC:
      return matchMnemonic(hwnd, mp1);
    case BM_SETDEFAULT: {
      bool isDefault = SHORT1FROMMP(mp1) != 0;
      if (isDefault != button->isDefault) {
        button->isDefault = isDefault;
        ULONG style = windowStyle(hwnd);
        WinSetWindowULong(hwnd, QWL_STYLE, isDefault ? (style | BS_DEFAULT) : (style & ~BS_DEFAULT));
        repaint(hwnd);
      }
      return MRFROMLONG(TRUE);
    }
    case BM_CLICK:
      press(hwnd, false);
      return 0;
    case BM_QUERYHILITE:
      return MRFROMLONG(button->tracking);
    case WM_CHAR:
      // Space presses on the way down: a terminal reports no key releases.
      if (isSpaceKey(mp1, mp2)) {
        if (!(SHORT1FROMMP(mp1) & KC_KEYUP)) press(hwnd, false);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      button->tracking = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      if (!(windowStyle(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
      repaint(hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
      if (!button->tracking) return MRFROMLONG(TRUE);
      button->tracking = false;
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      repaint(hwnd);
      int column = 0, row = 0;
      if (mouseCell(hwnd, mp1, &column, &row)) press(hwnd, true);
      return MRFROMLONG(TRUE);
    }
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::controls
