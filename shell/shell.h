// shell.h: the application shell's globals (anchor block, main windows, help instance), the
// resource and command ids shared by the menu, the help tables and the dialogs, and the
// shell's operations: the client window, the About box, dialog centring and online help.
#pragma once

#include "pm/pm.h"

// The main frame: window id, menu template and help table entry.
#define ID_MAINWND 100

// Menu items and commands; the same numbers are the item ids of the help subtable.
#define IDM_ENTRY 200
#define IDM_WAGEENTRY 201
#define IDM_PERSONAL 202
#define IDM_DISPLAY 300
#define IDM_SUMMARY 301
#define IDM_EXIT 800
#define IDM_HELP 900
#define IDM_SEPARATOR 901
#define IDM_ABOUT 902
#define IDM_HELPFORHELP 910

// Dialog templates; each is also the dialog's window id.
#define IDD_ABOUT 2000
#define IDD_WAGEENTRY 2100
#define IDD_PERSONALENTRY 2200
#define IDD_EARNINGSSUMMARY 2300

// Help tables.
#define ID_HELPTABLE 1000
#define ID_HELPSUBTABLE 1001

extern HAB hab;
extern HWND hwndFrame;
extern HWND hwndClient;
extern HWND hwndHelpInstance;  // 0 when there is no help

// The client window (class "Nurvo Class").
extern const char szClientClass[];
extern const char szMainTitle[];
MRESULT EXPENTRY CLIENTWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The About box and the centring every dialog does first.
MRESULT EXPENTRY ABOUTBOXDLGPROC(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
void CenterDialog(HWND hwndDlg);

// Online help: start-up, association with the main frame, end, and the two client commands.
void InitHelp(void);
void AssociateHelp(HWND hwndApp);
void EndHelp(void);
void DisplayHelpForHelp(void);
void ReportHelpError(ULONG ulErrorCode);
