// pm_dialog.h: the dialog manager's part of the interface: frame creation data, message box
// styles and results, dialog results, dialog templates, and the dialog and message box calls.
#pragma once

#include "pm/controls/pm_controls.h"

// Frame creation data: the pCtlData of WinCreateWindow for WC_FRAME (mp1 of its WM_CREATE).
typedef struct _FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// Message box styles and results
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_NOICON 0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x0030
#define MB_INFORMATION MB_ICONASTERISK
#define MB_ICONHAND 0x0040
#define MB_ERROR MB_ICONHAND
#define MB_DEFBUTTON1 0x0000
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ERROR 0xFFFF

// Dialog results
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// A dialog template: the frame item first, then its controls in template (z and tab) order.
typedef struct _DLGTEMPLATE {
  USHORT codepage;
  USHORT fsTemplateStatus;
  USHORT iItemFocus;  // 0xFFFF: no initial focus item
  const DLGTITEM* items;
  ULONG cItems;  // the frame included
} DLGTEMPLATE, *PDLGTEMPLATE;

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------
// Dialogs
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT EXPENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);
