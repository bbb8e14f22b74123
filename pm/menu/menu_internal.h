// menu_internal.h: the menu class's items and geometry, and menu mode (the one menu that has
// the keyboard and the mouse at a time), shared by the menu's files and the frame.
#pragma once

#include <string>
#include <vector>

#include "pm/pm.h"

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

// The menu class's window procedure (registered in register_frames.cpp).
MRESULT EXPENTRY menuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The data of a menu window; nullptr when hwnd is not one.
MenuData* menuData(HWND menu);
bool isHorizontal(HWND menu);
// Whether an item can be highlighted (not a separator); the pointer may rest on a disabled one.
bool isSelectable(const MenuItem& item);
// Whether the keyboard stops on it (an arrow, a letter, a menu opening): not disabled either.
bool isKeyboardStop(const MenuItem& item);

// Builds a menu window and its submenus from a template. Submenus are top-level windows,
// hidden until opened, owned by the menu that holds them.
HWND createMenu(HWND parent, HWND owner, const MENUTEMPLATE& tmpl, ULONG style, USHORT id);

// Geometry in cells. A horizontal menu: item i spans columns [start, start + width) of row 0.
// A vertical one: a box with item i on row i + 1, and a shadow one cell right and below.
struct ItemSpan {
  int column = 0;
  int row = 0;
  int width = 0;
};
std::vector<ItemSpan> itemSpans(HWND menu);
// Columns and rows a vertical menu needs, shadow included.
void verticalSize(HWND menu, int& columns, int& rows);
// A terminal cell (row 0 at the top), where menus do their hit tests.
struct CellPoint {
  int column = 0;
  int row = 0;
};
// The item at a terminal cell, -1 when none.
int itemAtCell(HWND menu, int column, int row);
// Whether a terminal cell lies in the (visible) menu window.
bool containsCell(HWND menu, int column, int row);
// The cell of a mouse message's point (mp1) in the menu's coordinates.
CellPoint cellOfMouse(HWND menu, MPARAM mp1);
void forgetMenu(HWND menu);
// The index of the item with this id (searching this menu only), -1 when none.
int indexOfId(HWND menu, USHORT id);
// The enabled item whose mnemonic is letter (upper case), -1 when none.
int indexOfMnemonic(HWND menu, char letter);

// Menu mode (menu_mode.cpp).
bool inMenuMode();
HWND menuModeRoot();
// Starts menu mode on root by the keyboard: item highlighted, its submenu opened when
// openSubmenu is set.
void startMenuMode(HWND root, int item, bool openSubmenu);
// Starts menu mode on root by a mouse button going down at a cell.
void startMenuModeByMouse(HWND root, ULONG msg, CellPoint cell);
void endMenuMode();
// Key and mouse messages reaching any menu window while menu mode runs.
void menuModeChar(USHORT flags, USHORT ch, USHORT vk);
void menuModeMouse(ULONG msg, CellPoint cell);
// The menu that had the focus lost it to a window outside menu mode.
void menuModeFocusLost(HWND menu, HWND newFocus);

}  // namespace pm::menu
