// menu.h: what the frame asks of the menu class: menus built from templates (the action bar,
// the system menu, the min/max buttons), their items, and menu mode (the one menu that has the
// keyboard and the mouse at a time). The rest of the menu's workings is in menu_internal.h.
#pragma once

#include <string>
#include <vector>

#include "pm/menu/pm_menu.h"

namespace pm::menu {

struct MenuItem {
  USHORT style = 0;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;  // code page 437, "~" before the mnemonic, "\t" before a key name
  HWND submenu = 0;
};

struct MenuData {
  std::vector<MenuItem> items;
  int selected = -1;  // the highlighted item, -1 for none
};

// The data of a menu window; nullptr when hwnd is not one.
MenuData* menuData(HWND menu);
// Builds a menu window and its submenus from a template. Submenus are top-level windows,
// hidden until opened, owned by the menu that holds them.
HWND createMenu(HWND parent, HWND owner, const MENUTEMPLATE& tmpl, ULONG style, USHORT id);
// The enabled item whose mnemonic is letter (upper case), -1 when none.
int indexOfMnemonic(HWND menu, char letter);

// Menu mode (menu_mode.cpp).
bool inMenuMode();
HWND menuModeRoot();
// Starts menu mode on root by the keyboard: item highlighted, its submenu opened when
// openSubmenu is set.
void startMenuMode(HWND root, int item, bool openSubmenu);
void endMenuMode();
// Key messages reaching any menu window while menu mode runs.
void menuModeChar(USHORT flags, USHORT ch, USHORT vk);

// Registers the menu class (WC_MENU), called by WinInitialize.
void registerMenuClass(HAB hab);

}  // namespace pm::menu
