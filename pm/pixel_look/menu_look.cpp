// menu_look.cpp: the pixel look of menus: the action bar (a flat bar with a line below it, the
// highlighted item in the selection colour), pull-downs and pop-ups (a raised box, etched
// separators, disabled items greyed, a check mark, key names right-aligned, an arrow for a
// cascade) and the title buttons of a frame (the system-menu, minimize, maximize and restore
// buttons: small raised squares with marks drawn here).
#include <algorithm>

#include "pm/core/pixel_paint_registry.h"
#include "pm/frame/pm_frame.h"
#include "pm/menu/menu_internal.h"
#include "pm/pixel_look/look.h"

namespace pm::look {
namespace {

using menu::MenuData;
using menu::MenuItem;
using menu::PixelItemRect;
using menu::PixelMenuMetrics;

bool disabled(const MenuItem& item) { return (item.attribute & MIA_DISABLED) != 0; }

PixelColour textColour(const MenuItem& item, bool highlighted) {
  if (disabled(item)) return PixelColour::MenuDisabledText;
  return highlighted ? PixelColour::MenuHighlightText : PixelColour::MenuText;
}

// A title button's mark, drawn in a square of side s at (x, y).
void titleButtonMark(PixelPainter& painter, USHORT command, int x, int y, int s) {
  const PixelColour ink = PixelColour::ButtonText;
  const int unit = std::max(s / 6, 2);
  switch (command) {
    case SC_SYSMENU:  // a bar, as a menu's lines
      painter.fillRect(x + s / 4, y + s / 2 - unit / 2, s - 2 * (s / 4), unit, ink);
      break;
    case SC_MINIMIZE:  // a small square low in the button
      painter.fillRect(x + s / 2 - unit, y + s - 2 * unit - 3, 2 * unit, 2 * unit, ink);
      break;
    case SC_MAXIMIZE:  // a large outlined square with a heavy top
      painter.edge(x + s / 4, y + s / 4, s - 2 * (s / 4), s - 2 * (s / 4), EdgeStyle::Raised, ink,
                   ink);
      painter.fillRect(x + s / 4, y + s / 4, s - 2 * (s / 4), 2, ink);
      break;
    case SC_RESTORE: {  // two small squares, one behind the other
      const int side = s / 2 - 1;
      painter.edge(x + s / 4 + unit, y + s / 4, side, side, EdgeStyle::Raised, ink, ink);
      painter.fillRect(x + s / 4 + unit, y + s / 4, side, 2, ink);
      painter.fillRect(x + s / 4, y + s / 4 + unit, side, side, PixelColour::ButtonFace);
      painter.edge(x + s / 4, y + s / 4 + unit, side, side, EdgeStyle::Raised, ink, ink);
      painter.fillRect(x + s / 4, y + s / 4 + unit, side, 2, ink);
      break;
    }
    default: break;
  }
}

void paintTitleButtons(PixelPainter& painter, const MenuData& data,
                       const std::vector<PixelItemRect>& rects) {
  painter.fillRect(0, 0, painter.width(), painter.height(), PixelColour::ButtonFace);
  for (size_t i = 0; i < data.items.size(); ++i) {
    const MenuItem& item = data.items[i];
    const PixelItemRect& r = rects[i];
    if (r.width <= 0) continue;
    painter.fillRect(r.x, r.y, r.width, r.height, PixelColour::ButtonFace);
    // Pressed in while its menu is open or it is highlighted in menu mode.
    if (static_cast<int>(i) == data.selected) sunkenBevel(painter, r.x, r.y, r.width, r.height);
    else raisedBevel(painter, r.x, r.y, r.width, r.height);
    USHORT command = item.id;
    if (item.style & MIS_SUBMENU) command = SC_SYSMENU;
    titleButtonMark(painter, command, r.x, r.y, std::min(r.width, r.height));
  }
}

void paintActionBar(PixelPainter& painter, const MenuData& data,
                    const std::vector<PixelItemRect>& rects) {
  const int w = painter.width(), h = painter.height();
  painter.fillRect(0, 0, w, h, PixelColour::MenuBackground);
  painter.hline(0, h - 1, w, PixelColour::EdgeDark);
  for (size_t i = 0; i < data.items.size(); ++i) {
    const MenuItem& item = data.items[i];
    const PixelItemRect& r = rects[i];
    if ((item.style & MIS_SEPARATOR) || r.width <= 0) continue;
    const bool highlighted = static_cast<int>(i) == data.selected;
    if (highlighted)
      painter.fillRect(r.x, r.y + 1, r.width, r.height - 3, PixelColour::MenuHighlight);
    painter.mnemonicText(r.x + PixelMenuMetrics::kBarPad,
                         centredTextTop(painter, r.y, r.height - 1), menu::labelOf(item),
                         textColour(item, highlighted));
  }
}

// A check mark: two strokes of a tick.
void checkMark(PixelPainter& painter, int x, int y, PixelColour colour) {
  for (int i = 0; i < 3; ++i) painter.fillRect(x + i, y + 3 + i, 2, 2, colour);
  for (int i = 0; i < 5; ++i) painter.fillRect(x + 3 + i, y + 4 - i, 2, 2, colour);
}

// A cascade's arrow: a small triangle pointing right.
void arrowRight(PixelPainter& painter, int x, int middle, PixelColour colour) {
  for (int i = 0; i < 4; ++i) painter.vline(x + i, middle - (3 - i), 2 * (3 - i) + 1, colour);
}

void paintPullDown(PixelPainter& painter, const MenuData& data,
                   const std::vector<PixelItemRect>& rects) {
  const int w = painter.width(), h = painter.height();
  painter.fillRect(0, 0, w, h, PixelColour::MenuBackground);
  raisedBevel(painter, 0, 0, w, h);
  for (size_t i = 0; i < data.items.size(); ++i) {
    const MenuItem& item = data.items[i];
    const PixelItemRect& r = rects[i];
    if (item.style & MIS_SEPARATOR) {
      etchedHline(painter, r.x + 2, r.y + r.height / 2 - 1, r.width - 4);
      continue;
    }
    const bool highlighted = static_cast<int>(i) == data.selected;
    if (highlighted) painter.fillRect(r.x, r.y, r.width, r.height, PixelColour::MenuHighlight);
    const PixelColour colour = textColour(item, highlighted);
    const int top = centredTextTop(painter, r.y, r.height);
    if (item.attribute & MIA_CHECKED) checkMark(painter, r.x + 5, r.y + r.height / 2 - 4, colour);
    painter.mnemonicText(r.x + PixelMenuMetrics::kCheckRoom, top, menu::labelOf(item), colour);
    const std::string_view keyName = menu::keyNameOf(item);
    const int right = r.x + r.width - PixelMenuMetrics::kArrowRoom;
    if (!keyName.empty()) painter.text(right - painter.textWidth(keyName), top, keyName, colour);
    if (item.style & MIS_SUBMENU) arrowRight(painter, right + 6, r.y + r.height / 2, colour);
  }
}

void paintMenu(HWND hwnd, PixelPainter& painter) {
  const MenuData* data = menu::menuData(hwnd);
  const TextMeasure* measure = core::textMeasure();
  if (!data || !measure) return;
  const std::vector<PixelItemRect> rects = menu::itemRectsPixels(hwnd, *measure);
  if (menu::isTitleButton(hwnd)) paintTitleButtons(painter, *data, rects);
  else if (menu::isHorizontal(hwnd)) paintActionBar(painter, *data, rects);
  else paintPullDown(painter, *data, rects);
}

const bool registered = [] {
  core::registerPixelPaint(WC_MENU, paintMenu);
  return true;
}();

}  // namespace
}  // namespace pm::look
