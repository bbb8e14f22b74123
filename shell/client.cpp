// client.cpp: CLIENTWNDPROC, the main client window: loads the profile and shows the About
// box at creation, turns menu commands into modal dialogs, offers the menu as a pop-up on a
// double click of mouse button 2, and saves the profile when the window is closed.
#include "calc/summary_dialog.h"
#include "dialogs/entry_dialogs.h"
#include "profile/profile_file.h"
#include "shell/shell.h"

// Set by the entry routine: the anchor block, the main frame and its client.
HAB hab = NULLHANDLE;
HWND hwndFrame = NULLHANDLE;
HWND hwndClient = NULLHANDLE;

const char szClientClass[] = "Nurvo Class";
const char szMainTitle[] = "Nurvo - (C) 2026 Nurvo Developers";

static MRESULT ClientCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (SHORT1FROMMP(mp1)) {
    case IDM_WAGEENTRY:
      WinDlgBox(HWND_DESKTOP, hwnd, WAGEENTRYDLGPROC, NULLHANDLE, IDD_WAGEENTRY, NULL);
      return (MRESULT)0;
    case IDM_PERSONAL:
      WinDlgBox(HWND_DESKTOP, hwnd, PERSONALENTRYDLGPROC, NULLHANDLE, IDD_PERSONALENTRY, NULL);
      return (MRESULT)0;
    case IDM_SUMMARY:
      WinDlgBox(HWND_DESKTOP, hwnd, EARNINGSSUMMARYDLGPROC, NULLHANDLE, IDD_EARNINGSSUMMARY, NULL);
      return (MRESULT)0;
    case IDM_ABOUT:
      WinDlgBox(HWND_DESKTOP, hwnd, ABOUTBOXDLGPROC, NULLHANDLE, IDD_ABOUT, NULL);
      return (MRESULT)0;
    case IDM_EXIT: WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); return (MRESULT)0;
    case IDM_HELPFORHELP: DisplayHelpForHelp(); return (MRESULT)0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Tab and the arrows are claimed as handled; no key goes on to default processing.
static MRESULT ClientChar(MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) {
    switch (SHORT2FROMMP(mp2)) {
      case VK_TAB:
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: return (MRESULT)TRUE;
    }
  }
  return (MRESULT)FALSE;
}

// The whole main menu as a pop-up, "~Entry" at (100, 100) of the client whatever the pointer.
// The pop-up stays up after WinPopupMenu returns, so it cannot be destroyed there; it is
// loaded once and shown again at every double click, so that none pile up. A new client
// (its menu went with the old one) loads it anew.
static HWND hwndPopupMenu = NULLHANDLE;

static void ClientPopupMenu(HWND hwnd) {
  if (hwndPopupMenu == NULLHANDLE || !WinIsWindow(hab, hwndPopupMenu) ||
      WinQueryWindow(hwndPopupMenu, QW_OWNER) != hwnd)
    hwndPopupMenu = WinLoadMenu(hwnd, NULLHANDLE, ID_MAINWND);
  WinPopupMenu(hwnd, hwndFrame, hwndPopupMenu, 100, 100, IDM_ENTRY,
               PU_POSITIONONITEM | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON2);
}

MRESULT EXPENTRY CLIENTWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      LoadProfile();
      // The About box opens, modal, before the main window is shown.
      WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(IDM_ABOUT), MPVOID);
      return (MRESULT)FALSE;

    case WM_ERASEBACKGROUND: return (MRESULT)TRUE;

    case WM_PAINT: {
      RECTL rclPaint;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclPaint);
      WinEndPaint(hps);
      return (MRESULT)0;
    }

    case WM_CHAR: return ClientChar(mp1, mp2);

    case WM_COMMAND: return ClientCommand(hwnd, msg, mp1, mp2);

    case WM_BUTTON2DBLCLK: ClientPopupMenu(hwnd); return (MRESULT)0;

    case WM_CLOSE:
      SaveProfile();
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return (MRESULT)0;

    case HM_ERROR: ReportHelpError(LONGFROMMP(mp1)); return (MRESULT)0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
