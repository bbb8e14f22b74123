// pm_help.h: the help manager's part of the interface: its error codes, help tables and
// HELPINIT, and the help instance calls.
#pragma once

#include "pm/frame/pm_frame.h"

// Help Manager error codes (mp1 of HM_ERROR, ulReturnCode of HELPINIT)
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002
#define HMERR_INVALID_QUERY_APP_WND 0x00001005
#define HMERR_HELPTABLE_UNDEFINE 0x00001008
#define HMERR_HELPINSTANCE_UNDEFINE 0x00001009
#define HMERR_NO_HELP_LIBRARY 0x0000100A   // the help library is missing or cannot be read
#define HMERR_PANEL_NOT_FOUND 0x0000100B   // a panel the tables name is not in the library
#define HMERR_BAD_HELP_LIBRARY 0x0000100C  // the help library is malformed
#define HMERR_NO_MEMORY 0x00002007

// ---------------------------------------------------------------------------------------------
// Help Manager records
// ---------------------------------------------------------------------------------------------
typedef USHORT* PHELPTABLE;
typedef USHORT* PHELPSUBTABLE;

// Every field is 32 bits wide in the record's own layout, which makes cb 44; on this platform
// pointers are wider, so cb keeps that value and the record is checked by it.
#define HELPINIT_CB 44
typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;  // 0xFFFF0000 | id: the RT_HELPTABLE resource id
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;
#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------
// Help Manager
HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
HWND WinQueryHelpInstance(HWND hwndApp);
