// menu_window.cpp: the menu class (WC_MENU): its items, their geometry in cells (in pixels:
// menu_pixels.cpp), painting of action bars, title buttons and vertical menus (box and
// shadow), the MM_* messages, and the hand-over of keys and mouse messages to menu mode.
#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "pm/core/painter.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "pm/menu/menu_internal.h"

namespace pm::menu {
namespace {

std::unordered_map<HWND, MenuData>& menus() {
  static std::unordered_map<HWND, MenuData> table;
  return table;
}

// Width of a vertical menu's box: the widest label, key name and submenu mark, a blank each
// side, and the border.
int boxWidth(const MenuData& data) {
  int inner = 0;
  for (const MenuItem& item : data.items) {
    if (item.style & MIS_SEPARATOR) continue;
    int width = mnemonicTextWidth(labelOf(item)) + 2;
    if (!keyNameOf(item).empty()) width += static_cast<int>(keyNameOf(item).size()) + 2;
    if (item.style & MIS_SUBMENU) width += 2;
    // A check mark (MIA_CHECKED) takes the leading blank: no more width.
    inner = std::max(inner, width);
  }
  return inner + 2;
}

// The pointer may rest on a disabled item: it is highlighted, and dimmed so that it still
// looks disabled.
bool isDisabledHighlight(const MenuItem& item, bool highlighted) {
  return highlighted && (item.attribute & MIA_DISABLED);
}

Role itemRole(const MenuItem& item, bool highlighted) {
  if (highlighted) return Role::MenuHighlight;
  if (item.attribute & MIA_DISABLED) return Role::MenuDisabled;
  return Role::Menu;
}

void paintHorizontal(Painter& painter, HWND menu, const MenuData& data) {
  const bool titleButton = isTitleButton(menu);
  painter.fill(0, 0, painter.width(), painter.height(), U' ', Role::Menu);
  const std::vector<ItemSpan> spans = itemSpans(menu);
  for (size_t i = 0; i < data.items.size(); ++i) {
    const MenuItem& item = data.items[i];
    if (item.style & MIS_SEPARATOR) continue;
    const Role role = itemRole(item, static_cast<int>(i) == data.selected);
    painter.fill(spans[i].column, 0, spans[i].width, 1, U' ', role);
    painter.mnemonicText(spans[i].column + (titleButton ? 0 : 1), 0, labelOf(item), role);
    if (isDisabledHighlight(item, static_cast<int>(i) == data.selected))
      painter.shade(spans[i].column, 0, spans[i].width, 1);
  }
}

void paintVertical(Painter& painter, const MenuData& data) {
  const int width = boxWidth(data);
  const int height = static_cast<int>(data.items.size()) + 2;
  painter.fill(0, 0, width, height, U' ', Role::Menu);
  painter.box(0, 0, width, height, Role::Menu);
  for (size_t i = 0; i < data.items.size(); ++i) {
    const MenuItem& item = data.items[i];
    const int row = static_cast<int>(i) + 1;
    if (item.style & MIS_SEPARATOR) {
      painter.put(0, row, U'├', Role::Menu);
      painter.hline(1, row, width - 2, Role::Menu);
      painter.put(width - 1, row, U'┤', Role::Menu);
      continue;
    }
    const Role role = itemRole(item, static_cast<int>(i) == data.selected);
    painter.fill(1, row, width - 2, 1, U' ', role);
    if (item.attribute & MIA_CHECKED) painter.put(1, row, cp437ToUnicode(0xFB), role);
    painter.mnemonicText(2, row, labelOf(item), role);
    const std::string_view keyName = keyNameOf(item);
    const int right = width - 2 - ((item.style & MIS_SUBMENU) ? 2 : 0);
    if (!keyName.empty())
      painter.text(right - static_cast<int>(keyName.size()), row, keyName, role);
    if (item.style & MIS_SUBMENU) painter.put(width - 3, row, cp437ToUnicode(0x10), role);
    if (isDisabledHighlight(item, static_cast<int>(i) == data.selected))
      painter.shade(1, row, width - 2, 1);
  }
  // The shadow, one cell right and one below the box.
  painter.shade(width, 1, 1, height);
  painter.shade(1, height, width, 1);
}

void paintMenu(HWND menu) {
  RECTL update{};
  HPS hps = WinBeginPaint(menu, NULLHANDLE, &update);
  Painter* painter = painterFromHps(hps);
  const MenuData* data = menuData(menu);
  if (painter && data) {
    if (isHorizontal(menu)) {
      paintHorizontal(*painter, menu, *data);
    } else {
      paintVertical(*painter, *data);
    }
  }
  WinEndPaint(hps);
}

// Finds an item by id in this menu or (includeSubmenus) its submenus.
MenuItem* findItem(HWND menu, USHORT id, bool includeSubmenus, HWND* owner = nullptr,
                   int* index = nullptr) {
  MenuData* data = menuData(menu);
  if (!data) return nullptr;
  for (size_t i = 0; i < data->items.size(); ++i) {
    MenuItem& item = data->items[i];
    if (item.id == id) {
      if (owner) *owner = menu;
      if (index) *index = static_cast<int>(i);
      return &item;
    }
  }
  if (!includeSubmenus) return nullptr;
  for (MenuItem& item : data->items) {
    if (item.submenu) {
      if (MenuItem* found = findItem(item.submenu, id, true, owner, index)) return found;
    }
  }
  return nullptr;
}

MRESULT menuMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MenuData* data = menuData(hwnd);
  const USHORT id = SHORT1FROMMP(mp1);
  const bool includeSubmenus = SHORT2FROMMP(mp1) != 0;
  HWND holder = 0;
  int index = -1;
  switch (msg) {
    case MM_QUERYITEMCOUNT: return MRFROMLONG(data->items.size());
    case MM_QUERYITEMATTR: {
      const MenuItem* item = findItem(hwnd, id, includeSubmenus);
      return MRFROMSHORT(item ? (item->attribute & SHORT1FROMMP(mp2)) : 0);
    }
    case MM_SETITEMATTR: {
      MenuItem* item = findItem(hwnd, id, includeSubmenus, &holder);
      if (!item) return MRFROMLONG(FALSE);
      const USHORT mask = SHORT1FROMMP(mp2);
      item->attribute = static_cast<USHORT>((item->attribute & ~mask) | (SHORT2FROMMP(mp2) & mask));
      WinInvalidateRect(holder, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEM: {
      const MenuItem* item = findItem(hwnd, id, includeSubmenus, &holder, &index);
      auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
      if (!item || !out) return MRFROMLONG(FALSE);
      *out = MENUITEM{
          static_cast<SHORT>(index), item->style, item->attribute, item->id, item->submenu, 0};
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEMTEXT: {
      MenuItem* item = findItem(hwnd, id, false, &holder);
      if (!item) return MRFROMLONG(FALSE);
      const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
      item->text = text ? text : "";
      WinInvalidateRect(holder, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMTEXT: {
      // mp1: id and buffer size; mp2: the buffer. Answers the characters copied.
      const MenuItem* item = findItem(hwnd, id, false);
      char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
      const size_t size = SHORT2FROMMP(mp1);
      if (!item || !buffer || size == 0) return MRFROMLONG(0);
      const size_t count = std::min(size - 1, item->text.size());
      item->text.copy(buffer, count);
      buffer[count] = '\0';
      return MRFROMLONG(count);
    }
    case MM_SELECTITEM: {
      // Highlights the item (MIT_NONE clears the highlight). Menu mode reads each menu's
      // highlight, so it goes on from this item; no submenu opens or closes, and no
      // WM_MENUSELECT is sent.
      const int found = id == MIT_NONE ? -1 : indexOfId(hwnd, id);
      data->selected = found;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(found >= 0 || id == MIT_NONE);
    }
    case MM_QUERYSELITEMID:
      if (data->selected < 0) return MRFROMSHORT(MIT_NONE);
      return MRFROMSHORT(data->items[static_cast<size_t>(data->selected)].id);
    case MM_STARTMENUMODE: {
      // mp1: whether to open the highlighted item's submenu.
      // No highlight yet: menu mode starts on the first enabled item.
      startMenuMode(hwnd, data->selected, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    }
    case MM_ENDMENUMODE:
      if (inMenuMode()) endMenuMode();
      return MRFROMLONG(TRUE);
    default: return 0;
  }
}

}  // namespace

std::string_view labelOf(const MenuItem& item) {
  std::string_view text = item.text;
  return text.substr(0, text.find('\t'));
}

std::string_view keyNameOf(const MenuItem& item) {
  std::string_view text = item.text;
  const size_t tab = text.find('\t');
  return tab == std::string_view::npos ? std::string_view{} : text.substr(tab + 1);
}

bool isTitleButton(HWND menu) {
  return (WinQueryWindowULong(menu, QWL_STYLE) & MS_TITLEBUTTON) != 0;
}

void forgetMenu(HWND menu) { menus().erase(menu); }

MenuData* menuData(HWND menu) {
  auto found = menus().find(menu);
  return found == menus().end() ? nullptr : &found->second;
}

bool isHorizontal(HWND menu) {
  return (WinQueryWindowULong(menu, QWL_STYLE) & (MS_ACTIONBAR | MS_TITLEBUTTON)) != 0;
}

bool isSelectable(const MenuItem& item) { return !(item.style & MIS_SEPARATOR); }
bool isKeyboardStop(const MenuItem& item) {
  return isSelectable(item) && !(item.attribute & MIA_DISABLED);
}

std::vector<ItemSpan> itemSpans(HWND menu) {
  std::vector<ItemSpan> spans;
  const MenuData* data = menuData(menu);
  if (!data) return spans;
  spans.resize(data->items.size());
  if (!isHorizontal(menu)) {
    const int width = boxWidth(*data);
    for (size_t i = 0; i < spans.size(); ++i)
      spans[i] = ItemSpan{1, static_cast<int>(i) + 1, width - 2};
    return spans;
  }
  const int pad = isTitleButton(menu) ? 0 : 2;
  SWP swp{};
  WinQueryWindowPos(menu, &swp);
  const int columns = swp.cx / kCellWidth;
  const size_t rightGroup = firstOfRightGroup(*data);
  auto widthOf = [&](const MenuItem& item) {
    return (item.style & MIS_SEPARATOR) ? 0 : mnemonicTextWidth(labelOf(item)) + pad;
  };
  // Lays out items [first, last) from a column; answers the column after them.
  auto lay = [&](size_t first, size_t last, int column) {
    for (size_t i = first; i < last; ++i) {
      spans[i] = ItemSpan{column, 0, widthOf(data->items[i])};
      column += spans[i].width;
    }
    return column;
  };
  const int leftEnd = lay(0, rightGroup, 0);
  int rightWidth = 0;
  for (size_t i = rightGroup; i < data->items.size(); ++i) rightWidth += widthOf(data->items[i]);
  lay(rightGroup, data->items.size(), std::max(leftEnd, columns - rightWidth));
  return spans;
}

void verticalSize(HWND menu, int& columns, int& rows) {
  const MenuData* data = menuData(menu);
  columns = data ? boxWidth(*data) + 1 : 0;
  rows = data ? static_cast<int>(data->items.size()) + 3 : 0;
}

bool containsCell(HWND menu, int column, int row) {
  if (!WinIsWindowVisible(menu)) return false;
  if (core::textMeasure()) return containsDesktopPixel(menu, column, row);
  return core::windowCells(menu).contains(column, row);
}

int itemAtCell(HWND menu, int column, int row) {
  if (!containsCell(menu, column, row)) return -1;
  if (const TextMeasure* measure = core::textMeasure())
    return itemAtDesktopPixel(menu, column, row, *measure);
  const core::CellRect cells = core::windowCells(menu);
  column -= cells.column;
  row -= cells.row;
  const std::vector<ItemSpan> spans = itemSpans(menu);
  const MenuData* data = menuData(menu);
  for (size_t i = 0; i < spans.size(); ++i) {
    if (!isSelectable(data->items[i]) || spans[i].width == 0) continue;
    if (row == spans[i].row && column >= spans[i].column &&
        column < spans[i].column + spans[i].width) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

CellPoint terminalCellOfMouse(HWND menu, MPARAM mp1) {
  if (core::textMeasure()) return desktopPixelOfMouse(menu, mp1);
  const core::CellRect cells = core::windowCells(menu);
  const core::CellOffset at = core::cellOfMouse(menu, mp1);
  return CellPoint{cells.column + at.column, cells.row + at.row};
}

int indexOfId(HWND menu, USHORT id) {
  const MenuData* data = menuData(menu);
  if (!data) return -1;
  for (size_t i = 0; i < data->items.size(); ++i) {
    if (data->items[i].id == id && isSelectable(data->items[i])) return static_cast<int>(i);
  }
  return -1;
}

int indexOfMnemonic(HWND menu, char letter) {
  const MenuData* data = menuData(menu);
  if (!data || letter == 0) return -1;
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& item = data->items[i];
    if (isKeyboardStop(item) && mnemonicOf(labelOf(item)) == wanted) return static_cast<int>(i);
  }
  return -1;
}

MRESULT EXPENTRY menuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: menus()[hwnd]; return MRFROMLONG(FALSE);
    case WM_DESTROY: {
      if (inMenuMode() && menuModeRoot() == hwnd) endMenuMode();
      // Submenus go with the menu that holds them.
      std::vector<HWND> submenus;
      if (const MenuData* data = menuData(hwnd)) {
        for (const MenuItem& item : data->items) {
          if (item.submenu) submenus.push_back(item.submenu);
        }
      }
      for (HWND submenu : submenus) WinDestroyWindow(submenu);
      break;
    }
    case WM_PAINT: paintMenu(hwnd); return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_STATIC);
    case WM_TRANSLATEACCEL: {
      // In menu mode the menu has every key; F1 is taken here, before the core would give it
      // to the window's help.
      const auto* qmsg = static_cast<const QMSG*>(PVOIDFROMMP(mp1));
      if (!inMenuMode()) break;
      if (qmsg && qmsg->msg == WM_CHAR && (SHORT1FROMMP(qmsg->mp1) & KC_VIRTUALKEY) &&
          SHORT2FROMMP(qmsg->mp2) == VK_F1 && !(SHORT1FROMMP(qmsg->mp1) & KC_KEYUP)) {
        menuModeChar(SHORT1FROMMP(qmsg->mp1), SHORT1FROMMP(qmsg->mp2), SHORT2FROMMP(qmsg->mp2));
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(FALSE);
    }
    case WM_CHAR:
      if (inMenuMode()) {
        menuModeChar(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_MOUSEMOVE:
      if (inMenuMode()) {
        menuModeMouse(msg, terminalCellOfMouse(hwnd, mp1));
        return MRFROMLONG(TRUE);
      }
      if (msg == WM_BUTTON1DOWN && isHorizontal(hwnd)) {
        startMenuModeByMouse(hwnd, msg, terminalCellOfMouse(hwnd, mp1));
        return MRFROMLONG(TRUE);
      }
      if (msg == WM_MOUSEMOVE) break;
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      if (!SHORT1FROMMP(mp2) && inMenuMode()) menuModeFocusLost(hwnd, HWNDFROMMP(mp1));
      return 0;
    default:
      if (msg >= MM_INSERTITEM && msg <= MM_SETITEMATTR + 1 && menuData(hwnd)) {
        return menuMessage(hwnd, msg, mp1, mp2);
      }
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::menu

namespace pm::menu {

void registerMenuClass(HAB hab) {
  WinRegisterClass(hab, WC_MENU, menuWindowProc, 0, 0);
  // The menu's items go with its window, whatever its owner does with WM_DESTROY.
  static bool hooked = false;
  if (!hooked) {
    core::addDestroyHook(forgetMenu);
    hooked = true;
  }
}

}  // namespace pm::menu
