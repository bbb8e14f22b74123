// pixel_paint.cpp: composing top-level windows into pixel surfaces, through the composer a
// pixel backend installed (pm/core/pixel_composer.h).
#include "pm/core/core_state.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/pixel_paint_registry.h"

namespace pm::core {

void setTopLevelKind(HWND hwnd, TopLevelKind kind) {
  if (Window* w = lookup(hwnd)) w->topLevelKind = kind;
}

PixelRect rectInTopLevel(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w == &state().desktop) return {};
  // PM's y runs upward from each parent's lower left; the surface's downward from the top.
  LONG x = 0, y = 0;
  Window* top = w;
  for (; top->parent && top->parent != &state().desktop && top->parent != &state().objectRoot;
       top = top->parent) {
    x += top->x;
    y += top->y;
  }
  return {static_cast<int>(x), static_cast<int>(top->cy - (y + w->cy)), static_cast<int>(w->cx),
          static_cast<int>(w->cy)};
}

void composeEveryTopLevelFresh(SurfaceCheck, void*) {}

PixelPainter* pixelPainterFromHps(HPS) { return nullptr; }

}  // namespace pm::core
