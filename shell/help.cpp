// help.cpp: the program's share of online help: creating the help instance at start-up,
// associating it with the main frame, ending it at teardown, "Help for Help..." and the
// handling of the help errors the help manager reports to the client window.
#include <cstdint>

#include "shell/shell.h"

HWND hwndHelpInstance = NULLHANDLE;

// The help manager keeps a pointer to this record, so it lives in static storage.
static HELPINIT hmiHelpData;
static char szHelpWindowTitle[] = "Nurvo Help Window";
static char szHelpLibraryName[] = "NURVO.HLP";

// The message boxes of help: parent and owner the desktop, window id 1, OK only, no icon,
// movable.
static void ShowHelpMessage(PCSZ pszText, PCSZ pszCaption) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, pszText, pszCaption, 1, MB_OK | MB_MOVEABLE);
}

void InitHelp(void) {
  hmiHelpData.cb = HELPINIT_CB;
  hmiHelpData.ulReturnCode = 0;
  hmiHelpData.pszTutorialName = NULL;
  // 0xFFFF0000 combined with the id names the RT_HELPTABLE resource, not a table in memory.
  hmiHelpData.phtHelpTable = (PHELPTABLE)(uintptr_t)(0xFFFF0000u | ID_HELPTABLE);
  hmiHelpData.hmodHelpTableModule = NULLHANDLE;
  hmiHelpData.hmodAccelActionBarModule = NULLHANDLE;
  hmiHelpData.idAccelTable = 0;
  hmiHelpData.idActionBar = 0;
  hmiHelpData.pszHelpWindowTitle = szHelpWindowTitle;
  hmiHelpData.fShowPanelId = CMIC_HIDE_PANEL_ID;
  hmiHelpData.pszHelpLibraryName = szHelpLibraryName;

  hwndHelpInstance = WinCreateHelpInstance(hab, &hmiHelpData);
  if (hwndHelpInstance == NULLHANDLE) {
    ShowHelpMessage("Help Not Available", "Help Creation Error");
  } else if (hmiHelpData.ulReturnCode != 0) {
    ShowHelpMessage("Help NotAvailable", "Help Creation Error");
    WinDestroyHelpInstance(hwndHelpInstance);
    hwndHelpInstance = NULLHANDLE;
  }
}

void AssociateHelp(HWND hwndApp) {
  if (hwndHelpInstance != NULLHANDLE) WinAssociateHelpInstance(hwndHelpInstance, hwndApp);
}

void EndHelp(void) {
  if (hwndHelpInstance != NULLHANDLE) {
    WinDestroyHelpInstance(hwndHelpInstance);
    hwndHelpInstance = NULLHANDLE;
  }
}

void DisplayHelpForHelp(void) {
  if (hwndHelpInstance != NULLHANDLE) WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPVOID, MPVOID);
}

// Only running out of memory ends help; every other error is reported and help stays.
void ReportHelpError(ULONG ulErrorCode) {
  if (hwndHelpInstance != NULLHANDLE && ulErrorCode == HMERR_NO_MEMORY) {
    ShowHelpMessage("Help Terminated Due to Error", "Help Error");
    WinDestroyHelpInstance(hwndHelpInstance);
    hwndHelpInstance = NULLHANDLE;
  } else {
    ShowHelpMessage("Help Error Occurred", "Help Error");
  }
}
