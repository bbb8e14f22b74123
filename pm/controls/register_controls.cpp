// register_controls.cpp: registers the standard control classes (WC_STATIC, WC_BUTTON,
// WC_ENTRYFIELD). A class procedure hands each message to the procedure of the window's style.
#include "pm/controls/control_support.h"

namespace pm {
namespace {

using controls::windowStyle;

MRESULT EXPENTRY staticClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (windowStyle(hwnd) & controls::kKindMask) {
    case SS_TEXT:
      return controls::staticTextProc(hwnd, msg, mp1, mp2);
    case SS_GROUPBOX:
      return controls::groupBoxProc(hwnd, msg, mp1, mp2);
    default:  // the other static kinds show nothing here
      return msg == WM_QUERYDLGCODE ? MRFROMLONG(DLGC_STATIC) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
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
