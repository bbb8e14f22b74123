// dialog_state.h: what the dialog manager keeps for each dialog, shared by its files.
#pragma once

#include <memory>

#include "pm/dialog/pm_dialog.h"

namespace pm::dialog {

struct DialogState {
  PFNWP frameProcedure = nullptr;  // the frame class's, for what WinDefDlgProc does not handle
  HWND owner = 0;
  HWND templateDefault = 0;  // the BS_DEFAULT push button of the template
  HWND defaultButton = 0;    // the default push button now
  bool dismissed = false;
  bool processed = false;
  ULONG result = DID_ERROR;
};

// The state of a dialog, or nullptr when hwnd is no dialog.
std::shared_ptr<DialogState> dialogState(HWND hwnd);

// Builds a dialog from a template: the frame (hidden), its controls, WM_INITDLG and the first
// focus.
HWND createDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE& tpl,
                  PVOID pCreateParams);

// WM_QUERYDLGCODE of a control for a key (or without one).
ULONG dialogCode(HWND hwnd, const QMSG* key = nullptr);
// Gives the focus to a control of a dialog as the keyboard does: an entry field reached so
// has its whole text selected.
void focusItem(HWND hwnd);
// The control the first Tab of a dialog reaches, or 0.
HWND firstTabStop(HWND hwndDlg);

}  // namespace pm::dialog
