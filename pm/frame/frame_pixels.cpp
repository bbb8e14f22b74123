// frame_pixels.cpp: a frame's parts laid out in pixels (the pixel look), from the top inside
// the border: the title bar with the system-menu button at its left and the min/max buttons
// at its right, each a square as tall as the bar; the action bar; the client takes the rest.
// A minimized frame is its title bar alone, inside its border.
#include "pm/core/text_measure.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"
#include "pm/menu/menu.h"

namespace pm::frame {

namespace {

// Places a frame control at a rect counted from the frame's top left.
void placeAt(HWND frame, USHORT id, LONG x, LONG fromTop, LONG cx, LONG cy, bool show) {
  HWND child = WinWindowFromID(frame, id);
  if (!child) return;
  RECTL rect;
  WinQueryWindowRect(frame, &rect);
  cx = std::max<LONG>(cx, 0);
  cy = std::max<LONG>(cy, 0);
  WinSetWindowPos(child, 0, x, rect.yTop - fromTop - cy, cx, cy,
                  SWP_MOVE | SWP_SIZE | (show ? SWP_SHOW : SWP_HIDE));
}

}  // namespace

void layoutFramePixels(HWND frame, const TextMeasure& measure) {
  FrameState* state = frameState(frame);
  if (!state) return;
  const core::PixelFrameMetrics metrics = core::pixelFrameMetrics(measure);
  RECTL rect;
  WinQueryWindowRect(frame, &rect);
  const LONG width = rect.xRight, height = rect.yTop;
  const LONG border =
      core::pixelFrameBorder(WinQueryWindowULong(frame, QWL_STYLE), state->createFlags, metrics);
  const LONG bar = metrics.titleBarHeight;
  LONG titleLeft = border, titleRight = width - border;
  if (WinWindowFromID(frame, FID_SYSMENU)) {
    placeAt(frame, FID_SYSMENU, titleLeft, border, bar, bar, true);
    titleLeft += bar;
  }
  if (HWND minMax = WinWindowFromID(frame, FID_MINMAX)) {
    const menu::MenuData* data = menu::menuData(minMax);
    const LONG buttons =
        state->minimized || !data ? 0 : bar * static_cast<LONG>(data->items.size());
    placeAt(frame, FID_MINMAX, titleRight - buttons, border, buttons, bar, !state->minimized);
    titleRight -= buttons;
  }
  const bool hasTitle = WinWindowFromID(frame, FID_TITLEBAR) != 0;
  placeAt(frame, FID_TITLEBAR, titleLeft, border, titleRight - titleLeft, bar, true);
  LONG top = border + (hasTitle || WinWindowFromID(frame, FID_SYSMENU) ? bar : 0);
  const bool showInside = !state->minimized;
  if (WinWindowFromID(frame, FID_MENU)) {
    placeAt(frame, FID_MENU, border, top, width - 2 * border, metrics.menuBarHeight, showInside);
    top += metrics.menuBarHeight;
  }
  placeAt(frame, FID_CLIENT, border, top, width - 2 * border, height - top - border, showInside);
}

}  // namespace pm::frame
