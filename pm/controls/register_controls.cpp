// register_controls.cpp: registers the standard control classes (WC_STATIC, WC_BUTTON,
// WC_ENTRYFIELD). A class procedure hands each message to the procedure of the window's style.
#include "pm/controls/control_support.h"

namespace pm {
namespace {

using controls::windowStyle;

// The static kinds differ only in how they paint: none takes the focus, and only a text with
// DT_MNEMONIC has a mnemonic.
MRESULT EXPENTRY staticClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const ULONG style = windowStyle(hwnd);
  switch (msg) {
    case WM_PAINT:
      if ((style & controls::kKindMask) == SS_TEXT) controls::paintStaticText(hwnd);
      else if ((style & controls::kKindMask) == SS_GROUPBOX) controls::paintGroupBox(hwnd);
      else break;  // the other static kinds show nothing here
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC:
      if ((style & controls::kKindMask) == SS_TEXT && (style & DT_MNEMONIC))
        return controls::matchMnemonic(hwnd, mp1);
      return MRFROMLONG(FALSE);
    default:
      break;
  }
  return controls::defaultControlProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY buttonClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Check boxes and plain radio buttons are not offered; they behave as push buttons.
  if ((windowStyle(hwnd) & controls::kKindMask) == BS_AUTORADIOBUTTON)
    return controls::radioButtonProc(hwnd, msg, mp1, mp2);
  return controls::pushButtonProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY entryFieldClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return controls::entryFieldProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void registerControlClasses(HAB hab) {
  const ULONG words = sizeof(void*);
  WinRegisterClass(hab, WC_STATIC, staticClassProc, 0, words);
  WinRegisterClass(hab, WC_BUTTON, buttonClassProc, 0, words);
  WinRegisterClass(hab, WC_ENTRYFIELD, entryFieldClassProc, 0, words);
}

}  // namespace pm
