// menu_internal.h: the menu class's geometry, hit tests and menu-mode details, shared by the
// menu's own files.
#pragma once

#include <vector>

#include "pm/menu/menu.h"
#include "pm/menu/pm_menu.h"

namespace pm::menu {

// The menu class's window procedure (registered by registerMenuClass).
MRESULT EXPENTRY menuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

bool isHorizontal(HWND menu);
// Whether an item can be highlighted (not a separator); the pointer may rest on a disabled one.
bool isSelectable(const MenuItem& item);
// Whether the keyboard stops on it (an arrow, a letter, a menu opening): not disabled either.
bool isKeyboardStop(const MenuItem& item);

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
// The terminal cell of a mouse message's point (mp1) to a menu window.
CellPoint terminalCellOfMouse(HWND menu, MPARAM mp1);
void forgetMenu(HWND menu);
// The index of the item with this id (searching this menu only), -1 when none.
int indexOfId(HWND menu, USHORT id);

// Starts menu mode on root by a mouse button going down at a cell.
void startMenuModeByMouse(HWND root, ULONG msg, CellPoint cell);
// Mouse messages reaching any menu window while menu mode runs.
void menuModeMouse(ULONG msg, CellPoint cell);
// The menu that had the focus lost it to a window outside menu mode.
void menuModeFocusLost(HWND menu, HWND newFocus);

}  // namespace pm::menu
