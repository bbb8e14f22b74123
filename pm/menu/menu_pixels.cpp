// menu_pixels.cpp: a menu's geometry in pixels, on a pixel surface: the width of a pull-down
// from its labels measured in the font, each item's rect, and the hit tests of menu mode by
// desktop pixels.
#include <algorithm>

#include "pm/core/window_system.h"
#include "pm/menu/menu_internal.h"

namespace pm::menu {
namespace {

// A pull-down's inside width in pixels: the widest label and key name, with the rooms at
// both sides.
int boxWidthPixels(const MenuData& data, const TextMeasure& measure) {
  int inner = 0;
  for (const MenuItem& item : data.items) {
    if (item.style & MIS_SEPARATOR) continue;
    int width = core::mnemonicTextWidthPixels(measure, labelOf(item));
    if (!keyNameOf(item).empty())
      width += PixelMenuMetrics::kKeyGap + measure.textWidth(keyNameOf(item));
    inner = std::max(inner, width);
  }
  return inner + PixelMenuMetrics::kCheckRoom + PixelMenuMetrics::kArrowRoom;
}

// A menu window's rect on the desktop, top-left origin, in pixels.
core::CellRect desktopPixelsOf(HWND menu) {
  RECTL rect{};
  WinQueryWindowRect(menu, &rect);
  POINTL corner{0, rect.yTop};
  WinMapWindowPoints(menu, HWND_DESKTOP, &corner, 1);
  RECTL desk{};
  WinQueryWindowRect(HWND_DESKTOP, &desk);
  return {static_cast<int>(corner.x), static_cast<int>(desk.yTop - corner.y),
          static_cast<int>(rect.xRight), static_cast<int>(rect.yTop)};
}

}  // namespace

// Items from a MIS_BUTTONSEPARATOR on sit at the right end of an action bar: the first of
// them (the item count when there is none).
size_t firstOfRightGroup(const MenuData& data) {
  for (size_t i = 0; i < data.items.size(); ++i)
    if (data.items[i].style & MIS_BUTTONSEPARATOR) return i;
  return data.items.size();
}

std::vector<PixelItemRect> itemRectsPixels(HWND menu, const TextMeasure& measure) {
  std::vector<PixelItemRect> rects;
  const MenuData* data = menuData(menu);
  if (!data) return rects;
  rects.resize(data->items.size());
  const core::PixelFrameMetrics frame = core::pixelFrameMetrics(measure);
  if (!isHorizontal(menu)) {
    const int width = boxWidthPixels(*data, measure);
    int y = PixelMenuMetrics::kBorder;
    for (size_t i = 0; i < rects.size(); ++i) {
      const int height = (data->items[i].style & MIS_SEPARATOR) ? PixelMenuMetrics::kSeparator
                                                                : frame.menuItemHeight;
      rects[i] = PixelItemRect{PixelMenuMetrics::kBorder, y, width, height};
      y += height;
    }
    return rects;
  }
  RECTL window{};
  WinQueryWindowRect(menu, &window);
  const int barWidth = static_cast<int>(window.xRight), barHeight = static_cast<int>(window.yTop);
  // Title buttons are squares as tall as the bar; action-bar items their label and a pad.
  const bool buttons = isTitleButton(menu);
  auto widthOf = [&](const MenuItem& item) {
    if (item.style & MIS_SEPARATOR) return 0;
    if (buttons) return barHeight;
    return core::mnemonicTextWidthPixels(measure, labelOf(item)) + 2 * PixelMenuMetrics::kBarPad;
  };
  const size_t rightGroup = firstOfRightGroup(*data);
  auto lay = [&](size_t first, size_t last, int x) {
    for (size_t i = first; i < last; ++i) {
      rects[i] = PixelItemRect{x, 0, widthOf(data->items[i]), barHeight};
      x += rects[i].width;
    }
    return x;
  };
  const int leftEnd = lay(0, rightGroup, 0);
  int rightWidth = 0;
  for (size_t i = rightGroup; i < data->items.size(); ++i) rightWidth += widthOf(data->items[i]);
  lay(rightGroup, data->items.size(), std::max(leftEnd, barWidth - rightWidth));
  return rects;
}

void verticalSizePixels(HWND menu, const TextMeasure& measure, int& width, int& height) {
  width = height = 0;
  const MenuData* data = menuData(menu);
  if (!data) return;
  const std::vector<PixelItemRect> rects = itemRectsPixels(menu, measure);
  width = boxWidthPixels(*data, measure) + 2 * PixelMenuMetrics::kBorder;
  height = 2 * PixelMenuMetrics::kBorder;
  for (const PixelItemRect& rect : rects) height += rect.height;
}

bool containsDesktopPixel(HWND menu, int x, int y) { return desktopPixelsOf(menu).contains(x, y); }

int itemAtDesktopPixel(HWND menu, int desktopX, int desktopY, const TextMeasure& measure) {
  const core::CellRect window = desktopPixelsOf(menu);
  const int x = desktopX - window.column, y = desktopY - window.row;
  const std::vector<PixelItemRect> rects = itemRectsPixels(menu, measure);
  const MenuData* data = menuData(menu);
  for (size_t i = 0; i < rects.size(); ++i) {
    const PixelItemRect& r = rects[i];
    if (!isSelectable(data->items[i]) || r.width == 0) continue;
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return static_cast<int>(i);
  }
  return -1;
}

CellPoint desktopPixelOfMouse(HWND menu, MPARAM mp1) {
  const core::CellRect window = desktopPixelsOf(menu);
  RECTL rect{};
  WinQueryWindowRect(menu, &rect);
  const int x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return CellPoint{window.column + x, window.row + static_cast<int>(rect.yTop) - 1 - y};
}

}  // namespace pm::menu
