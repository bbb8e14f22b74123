// about.cpp: the About box (dialog 2000) and CenterDialog, which every dialog of the program
// calls first on WM_INITDLG to place itself in the middle of the desktop.
#include "shell/shell.h"

// Any command ends the box with DID_OK: its OK button, Enter (OK is the default) and Esc.
MRESULT EXPENTRY ABOUTBOXDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: CenterDialog(hwndDlg); return (MRESULT)FALSE;

    case WM_COMMAND: WinDismissDlg(hwndDlg, DID_OK); return (MRESULT)0;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

// The margins are signed 32-bit divisions truncating toward zero: an odd difference gives the
// extra pixel to the right and top margins, and a dialog larger than the desktop gets a
// negative position. Only the position changes (SWP_MOVE).
void CenterDialog(HWND hwndDlg) {
  RECTL rclDesktop;
  RECTL rclDialog;
  LONG cxDialog;
  LONG cyDialog;
  LONG x;
  LONG y;

  WinQueryWindowRect(HWND_DESKTOP, &rclDesktop);
  WinQueryWindowRect(hwndDlg, &rclDialog);
  cxDialog = rclDialog.xRight - rclDialog.xLeft;
  cyDialog = rclDialog.yTop - rclDialog.yBottom;
  x = (rclDesktop.xRight - cxDialog) / 2;
  y = (rclDesktop.yTop - cyDialog) / 2;
  WinSetWindowPos(hwndDlg, HWND_TOP, x, y, 0, 0, SWP_MOVE);
}
