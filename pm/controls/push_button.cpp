// push_button.cpp: the BS_PUSHBUTTON button: one row "[  Ok  ]" with the mnemonic underlined,
// pressed by Space, BM_CLICK or a click (button 1 down and up inside). A press posts WM_COMMAND
// (id, CMDSRC_PUSHBUTTON, mouse or not) to the owner, or WM_HELP for BS_HELP. BM_SETDEFAULT
// moves the default look, which the dialog manager reads back through WM_QUERYDLGCODE.
#include "pm/controls/push_button.h"

namespace pm::controls {

void PushButton::create(HWND hwnd) { isDefault = (windowStyle(hwnd) & BS_DEFAULT) != 0; }

ULONG PushButton::dialogCode(HWND) const {
  return DLGC_BUTTON | DLGC_PUSHBUTTON | (isDefault ? DLGC_DEFAULT : 0);
}

void PushButton::activate(HWND hwnd, bool byMouse) {
  if (!WinIsWindowEnabled(hwnd)) return;
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner == NULLHANDLE) return;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  ULONG msg = (windowStyle(hwnd) & BS_HELP) ? WM_HELP : WM_COMMAND;
  // Posted, as PM does: the owner acts once the button has finished with the input.
  WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byMouse));
}

bool PushButton::handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
  if (msg != BM_SETDEFAULT) return ButtonControl::handle(hwnd, msg, mp1, mp2, result);
  bool makeDefault = SHORT1FROMMP(mp1) != 0;
  if (makeDefault != isDefault) {
    isDefault = makeDefault;
    ULONG style = windowStyle(hwnd);
    WinSetWindowULong(hwnd, QWL_STYLE, makeDefault ? (style | BS_DEFAULT) : (style & ~BS_DEFAULT));
    repaint(hwnd);
  }
  result = MRFROMLONG(TRUE);
  return true;
}

PushButtonLook pushButtonLook(HWND hwnd, const PushButton& button) {
  if (!WinIsWindowEnabled(hwnd)) return PushButtonLook::Disabled;
  if (hasFocus(hwnd)) return PushButtonLook::Focused;
  return button.isDefault ? PushButtonLook::Default : PushButtonLook::Normal;
}

void PushButton::paintCells(HWND hwnd, Painter& painter) {
  int width = painter.width();
  static constexpr Role kRoles[] = {Role::Button, Role::ButtonDefault, Role::ButtonFocus,
                                    Role::Disabled};
  Role role = kRoles[static_cast<int>(pushButtonLook(hwnd, *this))];
  // Only the middle row is the button; the rest of a taller rectangle is background.
  painter.fill(0, 0, width, painter.height(), U' ', Role::Window);
  int row = middleRow(painter);
  painter.fill(0, row, width, 1, U' ', role);

  std::string text = windowText(hwnd);
  int textWidth = mnemonicTextWidth(text);
  bool brackets = width >= textWidth + 2;
  if (brackets) {
    painter.put(0, row, U'[', role);
    painter.put(width - 1, row, U']', role);
  }
  int inner = brackets ? width - 2 : width;
  int column = (brackets ? 1 : 0) + (textWidth < inner ? (inner - textWidth) / 2 : 0);
  painter.mnemonicText(column, row, text, role);
}

}  // namespace pm::controls
