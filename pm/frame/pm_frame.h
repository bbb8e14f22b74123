// pm_frame.h: the frame layer's part of the interface: the task list's records, system
// commands, and the calls of standard windows and the task list.
#pragma once

#include "pm/menu/pm_menu.h"

#define MAXNAMEL 60
typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  ULONG idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;
#define SWL_INVISIBLE 0x01
#define SWL_JUMPABLE 0x02
#define SWL_VISIBLE 0x04
#define SWL_GRAYED 0x08

// System commands (WM_SYSCOMMAND, SHORT1FROMMP(mp1))
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define SC_HELPKEYS 0x8011
#define SC_HELPINDEX 0x8012
#define SC_HELPEXTENDED 0x8014
#define SC_TASKMANAGER 0x8016

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------
// Standard windows
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);

// Task list
HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
ULONG WinRemoveSwitchEntry(HSWITCH hsw);
// The entry as the task list holds it (its title filled in from the window when it was given
// empty); 0 when the handle is not in the list.
ULONG WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
ULONG WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
// The task list's entry for a window, 0 when it has none.
HSWITCH WinQuerySwitchHandle(HWND hwnd, ULONG idProcess);
