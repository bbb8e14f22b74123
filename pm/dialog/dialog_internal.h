// dialog_internal.h: what the dialog manager's files ask of each other.
#pragma once

#include "pm/dialog/pm_dialog.h"

namespace pm::dialog {

// True for a frame made by WinLoadDlg or WinMessageBox (a dialog), false for standard frames.
bool isDialog(HWND hwnd);
// The dialog that contains hwnd (hwnd itself when it is one), or 0.
HWND dialogOf(HWND hwnd);
// The dialog keyboard, for a WM_CHAR (mp1, mp2) that came to WinDefDlgProc: Tab, arrows,
// Esc, Enter and mnemonics. True when the key was used.
bool dialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2);

}  // namespace pm::dialog
