// menu_mode.cpp: menu mode, the time a menu has the keyboard focus and the mouse capture: the
// action bar and its pull-downs, the system menu, pop-up menus (WinPopupMenu) and cascades.
// It runs on the ordinary message loop: WinPopupMenu returns at once, and the menu tracks
// keys and the mouse through its messages until an item is chosen or the menu is closed.
#include <cctype>

#include "pm/core/layer_hooks.h"
#include "pm/core/painter.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "pm/menu/menu_internal.h"

namespace pm::menu {
namespace {

struct MenuMode {
  bool active = false;
  bool popup = false;
  std::vector<HWND> levels;  // levels[0] is the root menu; then each open submenu
  HWND owner = 0;            // gets WM_COMMAND, WM_SYSCOMMAND, WM_HELP, WM_INITMENU, WM_MENUEND
  HWND focusBefore = 0;
  bool keyboard = true;  // a pop-up without PU_KEYBOARD only closes by Esc
  ULONG chooseButtons = PU_MOUSEBUTTON1;
  bool ignoreButton2Up = false;
  int buttonDown = 0;  // the button now held, 0 for none
  bool ending = false;
};

MenuMode mode;

MenuData& dataOf(HWND menu) { return *menuData(menu); }

bool isTitleButtonMenu(HWND menu) {
  return (WinQueryWindowULong(menu, QWL_STYLE) & MS_TITLEBUTTON) != 0;
}

void select(HWND menu, int index) {
  MenuData* data = menuData(menu);
  if (!data || data->selected == index) return;
  data->selected = index;
  WinInvalidateRect(menu, nullptr, FALSE);
  if (index >= 0) {
    WinSendMsg(mode.owner, WM_MENUSELECT,
               MPFROM2SHORT(data->items[static_cast<size_t>(index)].id, FALSE), MPFROMHWND(menu));
  }
}

// The next enabled item from index in direction step, wrapping; -1 when there is none.
int step(HWND menu, int index, int direction) {
  const auto& items = dataOf(menu).items;
  const int count = static_cast<int>(items.size());
  for (int n = 1; n <= count; ++n) {
    int candidate = ((index < 0 ? (direction > 0 ? -1 : 0) : index) + direction * n) % count;
    if (candidate < 0) candidate += count;
    if (isKeyboardStop(items[static_cast<size_t>(candidate)])) return candidate;
  }
  return -1;
}

// Where a menu opens: its first enabled item, or, when every item is disabled, its first
// item (shown disabled), so that the keyboard still shows where it is.
int firstSelectable(HWND menu) {
  const int enabled = step(menu, -1, 1);
  if (enabled >= 0) return enabled;
  const auto& items = dataOf(menu).items;
  for (size_t i = 0; i < items.size(); ++i)
    if (isSelectable(items[i])) return static_cast<int>(i);
  return -1;
}

void closeLevelsAbove(size_t keep) {
  while (mode.levels.size() > keep) {
    HWND menu = mode.levels.back();
    mode.levels.pop_back();
    select(menu, -1);
    WinShowWindow(menu, FALSE);
  }
}

void placeOnScreen(HWND menu, int column, int row, int columns, int rows) {
  const int screenColumns = core::desktopColumns();
  const int screenRows = core::desktopRows();
  // Kept on screen: pushed left and up when it would run past the right or bottom edge.
  if (column + columns > screenColumns) column = screenColumns - columns;
  if (row + rows > screenRows) row = screenRows - rows;
  if (column < 0) column = 0;
  if (row < 0) row = 0;
  WinSetWindowPos(menu, HWND_TOP, column * kCellWidth, (screenRows - row - rows) * kCellHeight,
                  columns * kCellWidth, rows * kCellHeight,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

// On a pixel surface: a menu width x height whose top edge is at `top` (desktop pixels, y
// upward), kept on the desktop.
void placeOnDesktop(HWND menu, LONG x, LONG top, int width, int height) {
  RECTL desk{};
  WinQueryWindowRect(HWND_DESKTOP, &desk);
  LONG y = top - height;
  if (x + width > desk.xRight) x = desk.xRight - width;
  if (y + height > desk.yTop) y = desk.yTop - height;
  x = std::max<LONG>(x, 0);
  y = std::max<LONG>(y, 0);
  WinSetWindowPos(menu, HWND_TOP, x, y, width, height, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

// An item's rect as desktop points: its left, top and right edges, y upward.
struct DesktopItem {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};
DesktopItem itemOnDesktop(HWND menu, const PixelItemRect& item) {
  RECTL window{};
  WinQueryWindowRect(menu, &window);
  POINTL corner{0, 0};
  WinMapWindowPoints(menu, HWND_DESKTOP, &corner, 1);
  const LONG top = corner.y + window.yTop - item.y;
  return {corner.x + item.x, top, corner.x + item.x + item.width, top - item.height};
}

// Opens the submenu of item index of the menu at level; selectFirst highlights its first item
// (the keyboard does, the mouse does not).
void openSubmenu(size_t level, int index, bool selectFirst) {
  closeLevelsAbove(level + 1);
  HWND menu = mode.levels[level];
  const MenuItem& item = dataOf(menu).items[static_cast<size_t>(index)];
  if (!(item.style & MIS_SUBMENU) || !item.submenu || (item.attribute & MIA_DISABLED)) return;
  HWND submenu = item.submenu;
  WinSendMsg(mode.owner, WM_INITMENU, MPFROMSHORT(item.id), MPFROMHWND(submenu));
  if (const TextMeasure* measure = core::textMeasure()) {
    int width = 0, height = 0;
    verticalSizePixels(submenu, *measure, width, height);
    const DesktopItem at =
        itemOnDesktop(menu, itemRectsPixels(menu, *measure)[static_cast<size_t>(index)]);
    // A pull-down opens below its item, a cascade beside it, its first item level with it.
    if (isHorizontal(menu)) placeOnDesktop(submenu, at.left, at.bottom, width, height);
    else placeOnDesktop(submenu, at.right, at.top + PixelMenuMetrics::kBorder, width, height);
    mode.levels.push_back(submenu);
    select(submenu, selectFirst ? firstSelectable(submenu) : -1);
    return;
  }
  int columns = 0, rows = 0;
  verticalSize(submenu, columns, rows);
  const core::CellRect cells = core::windowCells(menu);
  int column = cells.column, row = cells.row;
  const ItemSpan span = itemSpans(menu)[static_cast<size_t>(index)];
  if (isHorizontal(menu)) {
    // A pull-down opens below its item.
    column += span.column;
    row += 1;
  } else {
    // A cascade opens to the side, its first item beside the item that opened it.
    column += span.column + span.width + 1;
    row += span.row - 1;
  }
  placeOnScreen(submenu, column, row, columns, rows);
  mode.levels.push_back(submenu);
  select(submenu, selectFirst ? firstSelectable(submenu) : -1);
}

void enter(HWND root, bool popup, HWND owner) {
  mode = MenuMode{};
  mode.active = true;
  mode.popup = popup;
  mode.owner = owner;
  mode.levels = {root};
  mode.focusBefore = WinQueryFocus(HWND_DESKTOP);
  WinSetFocus(HWND_DESKTOP, root);
  WinSetCapture(HWND_DESKTOP, root);
}

void choose(size_t level, int index, bool byMouse) {
  HWND menu = mode.levels[level];
  const MenuItem item = dataOf(menu).items[static_cast<size_t>(index)];
  if (!isSelectable(item)) return;
  if (item.attribute & MIA_DISABLED) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  if (item.style & MIS_SUBMENU) {
    select(menu, index);
    openSubmenu(level, index, !byMouse);
    return;
  }
  const HWND owner = mode.owner;
  endMenuMode();
  const ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                    : (item.style & MIS_HELP)     ? WM_HELP
                                                  : WM_COMMAND;
  WinPostMsg(owner, msg, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, byMouse ? TRUE : FALSE));
}

// The level and item at a terminal cell, deepest level first; false when outside them all.
bool hitTest(CellPoint point, size_t& level, int& index) {
  for (size_t i = mode.levels.size(); i-- > 0;) {
    if (containsCell(mode.levels[i], point.column, point.row)) {
      level = i;
      index = itemAtCell(mode.levels[i], point.column, point.row);
      return true;
    }
  }
  return false;
}

void horizontalMove(int direction) {
  HWND bar = mode.levels[0];
  const bool wasOpen = mode.levels.size() > 1;
  closeLevelsAbove(1);
  const int next = step(bar, dataOf(bar).selected, direction);
  if (next >= 0) select(bar, next);
  // Moving across the bar with a pull-down open opens the neighbour's.
  if (wasOpen && next >= 0) openSubmenu(0, next, true);
}

// The item the pointer chose or passes over: highlighted, with its submenu open (unless it is
// already) or, for a plain item, the levels above it closed.
void pointAt(size_t level, int index) {
  const HWND menu = mode.levels[level];
  select(menu, index);
  const MenuItem& item = dataOf(menu).items[static_cast<size_t>(index)];
  if (!(item.style & MIS_SUBMENU)) {
    closeLevelsAbove(level + 1);
  } else if (mode.levels.size() <= level + 1 || mode.levels[level + 1] != item.submenu) {
    openSubmenu(level, index, false);
  }
}

bool buttonChooses(int button) {
  const ULONG flag = button == 1   ? PU_MOUSEBUTTON1
                     : button == 2 ? PU_MOUSEBUTTON2
                                   : PU_MOUSEBUTTON3;
  return (mode.chooseButtons & flag) != 0;
}

int buttonOf(ULONG msg) {
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK: return 1;
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK: return 2;
    default: return 0;
  }
}

}  // namespace

bool inMenuMode() { return mode.active; }
HWND menuModeRoot() { return mode.active ? mode.levels[0] : 0; }

void startMenuMode(HWND root, int item, bool openSubmenuToo) {
  if (mode.active) endMenuMode();
  if (!menuData(root)) return;
  enter(root, false, WinQueryWindow(root, QW_OWNER));
  if (item < 0) item = firstSelectable(root);
  select(root, item);
  if (openSubmenuToo && item >= 0) openSubmenu(0, item, true);
}

void startMenuModeByMouse(HWND root, ULONG msg, CellPoint cell) {
  if (mode.active) endMenuMode();
  if (!menuData(root)) return;
  enter(root, false, WinQueryWindow(root, QW_OWNER));
  menuModeMouse(msg, cell);
}

void endMenuMode() {
  if (!mode.active || mode.ending) return;
  mode.ending = true;
  closeLevelsAbove(1);
  const HWND root = mode.levels[0];
  select(root, -1);
  if (mode.popup) WinShowWindow(root, FALSE);
  if (WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, 0);
  const HWND owner = mode.owner;
  HWND focus = mode.focusBefore;
  if (WinQueryFocus(HWND_DESKTOP) == root) {
    if (!focus || !WinIsWindow(0, focus) || focus == root) focus = owner;
    WinSetFocus(HWND_DESKTOP, focus);
  }
  mode = MenuMode{};
  WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(root, QWS_ID)), MPFROMHWND(root));
}

void menuModeFocusLost(HWND menu, HWND newFocus) {
  if (!mode.active || mode.ending || menu != mode.levels[0]) return;
  // Another window took the focus (a dialog, a click elsewhere): close without giving the
  // focus back.
  mode.focusBefore = newFocus;
  endMenuMode();
}

void menuModeChar(USHORT flags, USHORT ch, USHORT vk) {
  if (!mode.active || (flags & KC_KEYUP)) return;
  const USHORT key = (flags & KC_VIRTUALKEY) ? vk : 0;
  if (!mode.keyboard) {
    if (key == VK_ESC) endMenuMode();
    return;
  }
  const size_t level = mode.levels.size() - 1;
  HWND top = mode.levels[level];
  const int selected = dataOf(top).selected;
  const bool barRoot = isHorizontal(mode.levels[0]);
  switch (key) {
    case VK_ESC:
      // A title button (the system menu) is nothing to stay on once its pull-down is closed.
      if (level > 1 || (level == 1 && !isTitleButtonMenu(mode.levels[0]))) {
        closeLevelsAbove(level);
      } else {
        endMenuMode();
      }
      return;
    case VK_F10: endMenuMode(); return;
    case VK_ENTER:
    case VK_NEWLINE:
      if (selected >= 0) choose(level, selected, false);
      return;
    case VK_F1:
      if (selected >= 0) {
        const USHORT id = dataOf(top).items[static_cast<size_t>(selected)].id;
        const HWND owner = mode.owner;
        endMenuMode();
        core::helpForMenuItem(owner, id);
      }
      return;
    case VK_UP:
    case VK_DOWN:
      if (isHorizontal(top)) {
        if (selected >= 0) openSubmenu(level, selected, true);
      } else {
        const int next = step(top, selected, key == VK_DOWN ? 1 : -1);
        if (next >= 0) select(top, next);
      }
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      if (isHorizontal(top)) {
        horizontalMove(key == VK_RIGHT ? 1 : -1);
        return;
      }
      const bool opensCascade =
          key == VK_RIGHT && selected >= 0 &&
          (dataOf(top).items[static_cast<size_t>(selected)].style & MIS_SUBMENU);
      if (opensCascade) {
        openSubmenu(level, selected, true);
      } else if (key == VK_LEFT && level > (barRoot ? 1u : 0u)) {
        closeLevelsAbove(level);  // back out of a cascade
      } else if (barRoot) {
        horizontalMove(key == VK_RIGHT ? 1 : -1);
      }
      return;
    }
    default: break;
  }
  const char letter = static_cast<char>(ch & 0xFF);
  if (key != 0 && key != VK_SPACE) return;
  if (letter == 0 || !std::isalnum(static_cast<unsigned char>(letter))) return;
  // Alt+letter reaches the action bar from anywhere in it; a plain letter picks in the menu
  // that is open.
  size_t searchLevel = ((flags & KC_ALT) && barRoot) ? 0 : level;
  int found = indexOfMnemonic(mode.levels[searchLevel], letter);
  if (found < 0 && (flags & KC_ALT)) {
    // Alt+letter in the system menu goes on to the frame's action bar.
    const HWND actionBar = WinWindowFromID(WinQueryWindow(mode.levels[0], QW_PARENT), FID_MENU);
    if (actionBar && actionBar != mode.levels[0] && !mode.popup &&
        indexOfMnemonic(actionBar, letter) >= 0) {
      startMenuMode(actionBar, -1, false);
      menuModeChar(flags, ch, vk);
      return;
    }
  }
  if (found < 0) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  closeLevelsAbove(searchLevel + 1);
  select(mode.levels[searchLevel], found);
  choose(searchLevel, found, false);
}

void menuModeMouse(ULONG msg, CellPoint point) {
  if (!mode.active) return;
  size_t level = 0;
  int index = -1;
  const bool inside = hitTest(point, level, index);
  const int button = buttonOf(msg);
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK: {
      mode.buttonDown = button;
      if (button == 2) mode.ignoreButton2Up = false;  // a new press: its release counts
      if (!inside) {
        endMenuMode();  // a click outside closes the menu
        return;
      }
      if (index < 0) return;
      HWND menu = mode.levels[level];
      if (level == 0 && isHorizontal(menu) && !mode.popup) {
        // A click on the open item's title closes its pull-down and menu mode.
        const bool open = mode.levels.size() > 1 && dataOf(menu).selected == index;
        if (open && msg != WM_BUTTON1DBLCLK) {
          endMenuMode();
          return;
        }
      }
      pointAt(level, index);
      return;
    }
    case WM_BUTTON1UP:
    case WM_BUTTON2UP: {
      mode.buttonDown = 0;
      if (button == 2 && mode.ignoreButton2Up) {
        // The button that was down when the pop-up opened: its release chooses nothing.
        mode.ignoreButton2Up = false;
        return;
      }
      if (!inside || index < 0) return;
      const MenuItem& item = dataOf(mode.levels[level]).items[static_cast<size_t>(index)];
      if (item.style & MIS_SUBMENU) return;  // its submenu stays open
      if (mode.popup && !buttonChooses(button)) return;
      if (!mode.popup && button != 1) return;
      choose(level, index, true);
      return;
    }
    case WM_MOUSEMOVE:
      // With a button held or a menu open below the bar, the pointer highlights what it
      // passes over (and opens what it highlights).
      if (!inside || index < 0) return;
      if (mode.buttonDown == 0 && mode.levels.size() < 2 && !mode.popup) return;
      if (dataOf(mode.levels[level]).selected != index) pointAt(level, index);
      return;
    default: return;
  }
}

}  // namespace pm::menu

// Shows hwndMenu as a vertical pop-up at (x, y) of hwndParent and returns at once; the menu
// then tracks keys and the mouse until it closes. Without PU_POSITIONONITEM (x, y) is the
// lower-left corner; with it, item idItem lies at that point and is highlighted.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs) {
  using namespace pm::menu;
  MenuData* data = menuData(hwndMenu);
  if (!data || data->items.empty()) return FALSE;
  if (inMenuMode()) endMenuMode();
  // A pop-up is always vertical, whatever the menu was loaded as.
  WinSetWindowULong(hwndMenu, QWL_STYLE,
                    WinQueryWindowULong(hwndMenu, QWL_STYLE) &
                        ~static_cast<ULONG>(MS_ACTIONBAR | MS_TITLEBUTTON));
  const HWND parent = hwndParent ? hwndParent : HWND_DESKTOP;
  const int item = (fs & (PU_POSITIONONITEM | PU_SELECTITEM))
                       ? indexOfId(hwndMenu, static_cast<USHORT>(idItem))
                       : -1;
  if (const pm::TextMeasure* measure = pm::core::textMeasure()) {
    // In pixels: above the point, its lower left there; or the item's left edge at the point,
    // with the point in the middle of the item.
    int width = 0, height = 0;
    verticalSizePixels(hwndMenu, *measure, width, height);
    POINTL point{x, y};
    WinMapWindowPoints(parent, HWND_DESKTOP, &point, 1);
    LONG left = point.x, top = point.y + height;
    if ((fs & PU_POSITIONONITEM) && item >= 0) {
      const PixelItemRect rect = itemRectsPixels(hwndMenu, *measure)[static_cast<size_t>(item)];
      left = point.x - rect.x;
      top = point.y + rect.y + rect.height / 2;
    }
    placeOnDesktop(hwndMenu, left, top, width, height);
  } else {
    // The terminal cell of the point, by the core's one rounding of points to cells.
    const pm::core::CellRect parentCells =
        parent == HWND_DESKTOP
            ? pm::core::CellRect{0, 0, pm::core::desktopColumns(), pm::core::desktopRows()}
            : pm::core::windowCells(parent);
    int columns = 0, rows = 0;
    verticalSize(hwndMenu, columns, rows);
    const pm::core::CellOffset at = pm::core::cellOfPoint(parent, x, y);
    const int pointColumn = parentCells.column + at.column;
    const int pointRow = parentCells.row + at.row;
    int column = pointColumn;
    int row = pointRow - (rows - 1) + 1;  // lower-left corner of the box (the shadow row below it)
    if ((fs & PU_POSITIONONITEM) && item >= 0) {
      column = pointColumn - 1;
      row = pointRow - (item + 1);
    }
    placeOnScreen(hwndMenu, column, row, columns, rows);
  }
  enter(hwndMenu, true, hwndOwner);
  mode.keyboard = (fs & PU_KEYBOARD) != 0;
  const ULONG buttons = fs & (PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3);
  mode.chooseButtons = buttons ? buttons : PU_MOUSEBUTTON1;
  mode.ignoreButton2Up = (fs & PU_MOUSEBUTTON3DOWN) == PU_MOUSEBUTTON2DOWN;
  if ((fs & PU_MOUSEBUTTON3DOWN) == PU_MOUSEBUTTON2DOWN) mode.buttonDown = 2;
  if ((fs & PU_MOUSEBUTTON3DOWN) == PU_MOUSEBUTTON1DOWN) mode.buttonDown = 1;
  select(hwndMenu, item >= 0 ? item : (mode.keyboard ? firstSelectable(hwndMenu) : -1));
  return TRUE;
}
