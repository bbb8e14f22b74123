// dialog_pixels.cpp: dialog templates placed in pixels.
#include "pm/dialog/dialog_pixels.h"

namespace pm::dialog {

std::vector<ItemPixels> layoutDialogPixels(const DLGTEMPLATE& tpl, const TextMeasure& measure) {
  std::vector<ItemPixels> out;
  if (!tpl.items || tpl.cItems == 0) return out;
  const core::PixelDialogUnits units = core::pixelDialogUnits(measure);
  const core::PixelFrameMetrics metrics = core::pixelFrameMetrics(measure);
  const DLGTITEM& frame = tpl.items[0];
  const LONG border = core::pixelFrameBorder(frame.flStyle, frame.flCreateFlags, metrics);
  const LONG title = (frame.flCreateFlags & FCF_TITLEBAR) ? metrics.titleBarHeight : 0;
  out.push_back({units.x(frame.x), units.y(frame.y), units.x(frame.cx) + 2 * border,
                 units.y(frame.cy) + 2 * border + title});
  // The inside's lower left is the border's inner corner; an item spans from its edge's pixel
  // to its far edge's, so items that touch in units touch in pixels.
  for (ULONG i = 1; i < tpl.cItems; ++i) {
    const DLGTITEM& item = tpl.items[i];
    const LONG left = units.x(item.x), bottom = units.y(item.y);
    out.push_back({border + left, border + bottom, units.x(item.x + item.cx) - left,
                   units.y(item.y + item.cy) - bottom});
  }
  return out;
}

}  // namespace pm::dialog
