// radio_button.cpp: the BS_AUTORADIOBUTTON button: "(•) Label" or "( ) Label". A click, Space
// or BM_CLICK selects it, clears the other radio buttons of its group (from the previous
// WS_GROUP sibling up to the next one) and sends WM_CONTROL BN_CLICKED to the owner every time;
// a double click adds BN_DBLCLICKED. BM_SETCHECK, the program's own setting, notifies nobody.
#include <vector>

#include "pm/controls/control_support.h"

namespace pm::controls {
namespace {

struct RadioButton {
  bool checked = false;
  bool tracking = false;  // button 1 went down inside and has not come up yet
};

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

// The user's selection: this one checked, the rest of the group cleared, the owner told.
void select(HWND hwnd, RadioButton& radio) {
  if (!WinIsWindowEnabled(hwnd)) return;
  for (HWND other : groupOf(hwnd))
    if (other != hwnd && isRadioButton(other)) WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  setChecked(hwnd, radio, true);
  notifyOwner(hwnd, BN_CLICKED);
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

void paint(HWND hwnd, const RadioButton& radio) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (Painter* painter = painterFromHps(hps)) {
    bool enabled = WinIsWindowEnabled(hwnd);
    bool focused = enabled && hasFocus(hwnd);
    Role role = enabled ? Role::Window : Role::Disabled;
    Role labelRole = focused ? Role::ButtonFocus : role;
    painter->fill(0, 0, painter->width(), painter->height(), U' ', Role::Window);
    int row = middleRow(*painter);
    painter->put(0, row, U'(', role);
    painter->put(1, row, radio.checked ? cp437ToUnicode(0x07) : U' ', role);
    painter->put(2, row, U')', role);
    std::string text = windowText(hwnd);
    // The gap after the mark goes first when the label would not fit the control.
    int column = painter->width() >= 4 + mnemonicTextWidth(text) ? 4 : 3;
    painter->mnemonicText(column, row, text, labelRole);
    // The terminal's cursor marks the focused button, on its mark.
    if (focused) painter->setCaret(1, row);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT radioButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  RadioButton* radio = stateOf<RadioButton>(hwnd);
  if (msg == WM_CREATE) {
    createState<RadioButton>(hwnd);
    return 0;
  }
  if (radio == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);

  switch (msg) {
    case WM_DESTROY:
      destroyState<RadioButton>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *radio);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
    case WM_MATCHMNEMONIC:
      return matchMnemonic(hwnd, mp1);
    case BM_SETCHECK: {
      bool was = radio->checked;
      setChecked(hwnd, *radio, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(was);
    }
    case BM_QUERYCHECK:
      return MRFROMLONG(radio->checked);
    case BM_QUERYCHECKINDEX:
      return MRFROMLONG(static_cast<ULONG>(checkedIndex(hwnd)));
    case BM_QUERYHILITE:
      return MRFROMLONG(radio->tracking);
    case BM_CLICK:
      select(hwnd, *radio);
      return 0;
    case WM_CHAR:
      if (isSpaceKey(mp1, mp2)) {
        if (!(SHORT1FROMMP(mp1) & KC_KEYUP)) select(hwnd, *radio);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      radio->tracking = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
      if (!radio->tracking) return MRFROMLONG(TRUE);
      radio->tracking = false;
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      int column = 0, row = 0;
      if (mouseCell(hwnd, mp1, &column, &row)) select(hwnd, *radio);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK:
      // The first click of the pair has selected the button already.
      if (WinIsWindowEnabled(hwnd)) notifyOwner(hwnd, BN_DBLCLICKED);
      return MRFROMLONG(TRUE);
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::controls
