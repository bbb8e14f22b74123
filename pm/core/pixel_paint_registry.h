// pixel_paint_registry.h: how a platform class paints in pixels. The pixel look library (an
// object library, so its registrations are always linked in) registers one function per class
// name at static initialisation; in pixel composition the core calls it in place of WM_PAINT.
// A class with none (a program's client window) gets WM_PAINT, and WinBeginPaint gives it a
// presentation space that draws in pixels (pixelPainterFromHps). The core itself never includes
// pm/pixel: PixelPainter is only named here.
#pragma once

#include <string_view>

#include "pm/core/pm_core.h"

namespace pm {

class PixelPainter;  // pm/pixel/pixel_painter.h

namespace core {

using PixelPaintFunction = void (*)(HWND hwnd, PixelPainter& painter);

// Registers (or replaces) the pixel paint of a class, by the name it is registered with
// (WC_BUTTON, WC_ENTRYFIELD, WC_FRAME, ...). Outlives WinInitialize and WinTerminate.
void registerPixelPaint(std::string_view className, PixelPaintFunction paint);
// The function registered for a class name, or nullptr.
PixelPaintFunction pixelPaintOf(std::string_view className);

// The pixel painter of a presentation space from WinBeginPaint during pixel composition;
// nullptr otherwise (on a cell surface painterFromHps answers).
PixelPainter* pixelPainterFromHps(HPS hps);

}  // namespace core
}  // namespace pm
