// register_controls.cpp: registers the standard control classes (WC_STATIC, WC_BUTTON,
// WC_ENTRYFIELD). A class procedure is controlProc of the state the window's style asks for.
#include "pm/controls/entry_field.h"
#include "pm/controls/push_button.h"
#include "pm/controls/radio_button.h"
#include "pm/controls/static_control.h"

namespace pm {
namespace {

MRESULT EXPENTRY staticClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return controls::controlProc<controls::StaticControl>(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY buttonClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Check boxes and plain radio buttons are not offered; they behave as push buttons.
  if ((controls::windowStyle(hwnd) & controls::kKindMask) == BS_AUTORADIOBUTTON)
    return controls::controlProc<controls::RadioButton>(hwnd, msg, mp1, mp2);
  return controls::controlProc<controls::PushButton>(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY entryFieldClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return controls::controlProc<controls::EntryField>(hwnd, msg, mp1, mp2);
}

}  // namespace

void registerControlClasses(HAB hab) {
  const ULONG words = sizeof(void*);
  WinRegisterClass(hab, WC_STATIC, staticClassProc, 0, words);
  WinRegisterClass(hab, WC_BUTTON, buttonClassProc, 0, words);
  WinRegisterClass(hab, WC_ENTRYFIELD, entryFieldClassProc, 0, words);
}

}  // namespace pm
