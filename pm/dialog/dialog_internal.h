// dialog_internal.h: what the platform's other parts ask of the dialog manager. Its keyboard
// reaches the core's modal loop as the key filter it installs (pm/core/layer_hooks.h).
#pragma once

#include "pm/pm.h"

namespace pm::dialog {

// True for a frame made by WinLoadDlg or WinMessageBox (a dialog), false for standard frames.
bool isDialog(HWND hwnd);
// The dialog that contains hwnd (hwnd itself when it is one), or 0.
HWND dialogOf(HWND hwnd);
// The dialog keyboard: Tab, arrows, Esc, Enter and mnemonics for a WM_CHAR bound for a
// window of a dialog. True when the key was used.
bool dialogKeyFilter(const QMSG& qmsg);

}  // namespace pm::dialog
