// menu_internal.h: the menu class's geometry, hit tests and menu-mode details, shared by the
// menu's own files.
#pragma once

#include <vector>

#include "pm/core/text_measure.h"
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
// Geometry in pixels, on a pixel surface: the same layout measured in the font. Rects are in
// the menu window, top-left origin. A vertical menu is a raised box (no shadow: its window is
// a window of its own) with a row an item and a thinner row a separator.
struct PixelMenuMetrics {
  static constexpr int kBorder = 3;      // the raised edge and a pixel of face
  static constexpr int kCheckRoom = 18;  // left of a pull-down's labels: a check mark
  static constexpr int kArrowRoom = 18;  // right of them: a submenu's arrow
  static constexpr int kKeyGap = 20;     // between a label and its key name
  static constexpr int kBarPad = 8;      // each side of an action-bar item's label
  static constexpr int kSeparator = 8;   // a separator's row
};
struct PixelItemRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
std::vector<PixelItemRect> itemRectsPixels(HWND menu, const TextMeasure& measure);
// The size of a vertical menu's window in pixels.
void verticalSizePixels(HWND menu, const TextMeasure& measure, int& width, int& height);
// Menu mode's hit tests on a pixel surface, by desktop pixels (top-left origin), which take
// the place of terminal cells there (menu_pixels.cpp).
bool containsDesktopPixel(HWND menu, int x, int y);
int itemAtDesktopPixel(HWND menu, int x, int y, const TextMeasure& measure);
struct CellPoint;
CellPoint desktopPixelOfMouse(HWND menu, MPARAM mp1);
// Items from a MIS_BUTTONSEPARATOR on sit at the right end of an action bar: the first of
// them (the item count when there is none).
size_t firstOfRightGroup(const MenuData& data);
// The label of an item (its text before a tab) and the key name after the tab.
std::string_view labelOf(const MenuItem& item);
std::string_view keyNameOf(const MenuItem& item);
bool isTitleButton(HWND menu);

// A terminal cell (row 0 at the top), where menus do their hit tests; on a pixel surface a
// desktop pixel (top-left origin) in its place, which the hit tests below take the same way.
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
