// pm_menu.h: the menu class's part of the interface: menu item styles and attributes, menu
// window styles, MENUITEM, pop-up flags, menu templates, and WinLoadMenu and WinPopupMenu.
#pragma once

#include "pm/dialog/pm_dialog.h"

// Menu item styles and attributes
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// Menu window styles: an action bar lies in one row; a title button menu shows its items'
// texts without padding (the system menu and min/max buttons); any other menu is vertical.
#define MS_ACTIONBAR 0x0010
#define MS_TITLEBUTTON 0x0020

// One menu item as MM_QUERYITEM answers it (mp1: id and whether to search submenus).
typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
} MENUITEM, *PMENUITEM;

#define MIT_END ((USHORT)0xFFFF)
#define MIT_NONE ((USHORT)0xFFFF)

// Pop-up menu flags
#define PU_POSITIONONITEM 0x0001
#define PU_HCONSTRAIN 0x0002
#define PU_VCONSTRAIN 0x0004
#define PU_NONE 0x0000
#define PU_MOUSEBUTTON1DOWN 0x0008
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200

typedef struct _MTITEMTEMPLATE MTITEMTEMPLATE;
// A menu template: its items in order; a MIS_SUBMENU item points to the submenu's template.
typedef struct _MENUTEMPLATE {
  USHORT codepage;
  const MTITEMTEMPLATE* items;
  ULONG cItems;
} MENUTEMPLATE, *PMENUTEMPLATE;

struct _MTITEMTEMPLATE {
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  PCSZ pszText;                 // nullptr for a separator
  const MENUTEMPLATE* submenu;  // for MIS_SUBMENU items
};

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs);
