// radio_button.cpp: the BS_AUTORADIOBUTTON button: "(•) Label" or "( ) Label". A click, Space
// or BM_CLICK selects it, clears the other radio buttons of its group (from the previous
// WS_GROUP sibling up to the next one) and sends WM_CONTROL BN_CLICKED to the owner every time;
// a double click adds BN_DBLCLICKED. BM_SETCHECK, the program's own setting, notifies nobody.
#include <vector>

#include "pm/controls/radio_button.h"

namespace pm::controls {
namespace {

bool isRadioButton(HWND hwnd) {
  return (LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_RADIOBUTTON) != 0;
}

// The siblings of the group hwnd belongs to, in sibling (template) order.
std::vector<HWND> groupOf(HWND hwnd) {
  std::vector<HWND> siblings;
  size_t self = 0;
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  for (HWND sibling = WinQueryWindow(parent, QW_TOP); sibling != NULLHANDLE;
       sibling = WinQueryWindow(sibling, QW_NEXT)) {
    if (sibling == hwnd) self = siblings.size();
    siblings.push_back(sibling);
  }
  if (siblings.empty()) return {hwnd};
  size_t first = self;
  while (first > 0 && !(windowStyle(siblings[first]) & WS_GROUP)) --first;
  size_t end = self + 1;
  while (end < siblings.size() && !(windowStyle(siblings[end]) & WS_GROUP)) ++end;
  return {siblings.begin() + static_cast<std::ptrdiff_t>(first),
          siblings.begin() + static_cast<std::ptrdiff_t>(end)};
}

void setChecked(HWND hwnd, RadioButton& radio, bool checked) {
  if (radio.checked == checked) return;
  radio.checked = checked;
  repaint(hwnd);
}

LONG checkedIndex(HWND hwnd) {
  LONG index = 0;
  for (HWND member : groupOf(hwnd)) {
    if (!isRadioButton(member)) continue;
    if (LONGFROMMR(WinSendMsg(member, BM_QUERYCHECK, MPVOID, MPVOID))) return index;
    ++index;
  }
  return -1;
}

}  // namespace

// The user's selection: this one checked, the rest of the group cleared, the owner told.
void RadioButton::activate(HWND hwnd, bool) {
  if (!WinIsWindowEnabled(hwnd)) return;
  for (HWND other : groupOf(hwnd))
    if (other != hwnd && isRadioButton(other))
      WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  setChecked(hwnd, *this, true);
  notifyOwner(hwnd, BN_CLICKED);
}

// The first click of the pair has selected the button already.
void RadioButton::doubleClick(HWND hwnd, MPARAM, MPARAM, MRESULT& result) {
  if (WinIsWindowEnabled(hwnd)) notifyOwner(hwnd, BN_DBLCLICKED);
  result = MRFROMLONG(TRUE);
}

bool RadioButton::handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
  switch (msg) {
    case BM_SETCHECK: {
      bool was = checked;
      setChecked(hwnd, *this, SHORT1FROMMP(mp1) != 0);
      result = MRFROMLONG(was);
      return true;
    }
    case BM_QUERYCHECK: result = MRFROMLONG(checked); return true;
    case BM_QUERYCHECKINDEX:
      result = MRFROMLONG(static_cast<ULONG>(checkedIndex(hwnd)));
      return true;
    default: return ButtonControl::handle(hwnd, msg, mp1, mp2, result);
  }
}

void RadioButton::paintCells(HWND hwnd, Painter& painter) {
  bool enabled = WinIsWindowEnabled(hwnd);
  bool focused = enabled && hasFocus(hwnd);
  Role role = enabled ? Role::Window : Role::Disabled;
  Role labelRole = focused ? Role::ButtonFocus : role;
  painter.fill(0, 0, painter.width(), painter.height(), U' ', Role::Window);
  int row = middleRow(painter);
  painter.put(0, row, U'(', role);
  painter.put(1, row, checked ? cp437ToUnicode(0x07) : U' ', role);
  painter.put(2, row, U')', role);
  std::string text = windowText(hwnd);
  // The gap after the mark goes first when the label would not fit the control.
  int column = painter.width() >= 4 + mnemonicTextWidth(text) ? 4 : 3;
  painter.mnemonicText(column, row, text, labelRole);
  // The terminal's cursor marks the focused button, on its mark.
  if (focused) painter.setCaret(1, row);
}

}  // namespace pm::controls
