// pixel_composer.h: the hook by which the core composes top-level windows into pixel surfaces.
// The core decides what to paint (each top-level window's damage, its windows back to front,
// each clipped to itself, its ancestors and the damage); the composer (pm/pixel, installed by a
// pixel backend) owns the surfaces and the painters. Coordinates here are logical pixels,
// top-left origin, relative to the top-level window.
#pragma once

#include <vector>

#include "pm/backend/backend.h"
#include "pm/core/pm_core.h"

namespace pm {

class PixelPainter;

namespace core {

class PixelComposer {
 public:
  virtual ~PixelComposer() = default;
  // Starts composing a top-level window of width x height: into its own surface (made or
  // resized as needed), or into a scratch surface that leaves its own alone (fresh).
  // True when the surface was made or resized and so must be painted whole.
  virtual bool begin(HWND topLevel, int width, int height, bool fresh) = 0;
  // Clears a rect to the window background before the windows paint over it.
  virtual void clear(const PixelRect& rect) = 0;
  // The painter for a window at `window` (within the top-level) that may draw only in `clip`.
  // Valid until the next call of painter or end.
  virtual PixelPainter& painter(HWND hwnd, const PixelRect& window, const PixelRect& clip) = 0;
  // A frame's client erased to the window colour (WM_ERASEBACKGROUND answered TRUE).
  virtual void eraseBackground(PixelPainter& painter) = 0;
  // Ends the composition; for the window's own surface, hands it to the backend with the
  // damage (backend->presentSurface).
  virtual void end(const std::vector<PixelRect>& damage) = 0;
  // The surface of a top-level window as last composed (nullptr when there is none), or the
  // scratch surface of the last fresh composition.
  virtual const PixelSurface* surfaceOf(HWND topLevel) const = 0;
  virtual const PixelSurface& freshSurface() const = 0;
  // The window is gone: its surface is dropped.
  virtual void forget(HWND topLevel) = 0;
};

// Installed by the pixel library when a pixel backend starts (nullptr removes it).
void installPixelComposer(PixelComposer* composer);
PixelComposer* pixelComposer();

// What a higher layer says a top-level window is, for the window manager (a dialog, a message
// box, the help window); frames and menus are known by their class.
void setTopLevelKind(HWND hwnd, TopLevelKind kind);

// Whether the user may move a frame (a message box without MB_MOVEABLE may not); the frame says.
void setTopLevelMovable(HWND hwnd, bool movable);

// A modal loop runs for a top-level window (or no longer does).
void setTopLevelModal(HWND hwnd, bool modal);

// A window's rect within its top-level window (logical pixels, top-left origin), not clipped.
PixelRect rectInTopLevel(HWND hwnd);

// Pixel painting by damage (pixel_paint.cpp), called by paint.cpp on a pixel surface: a
// window's visible rect damaged in its top-level window, every top-level window damaged
// whole, a rect of a window (PM coordinates) damaged, and the damage composed and presented.
void damageWindowPixels(HWND hwnd);
void damageEveryTopLevel();
void damageWindowRectPixels(HWND hwnd, const RECTL& rect);
void composeAndPresentPixels();
// Opens the presentation space of WinBeginPaint on a pixel surface.
void bindPixelPainter(HPS hps, HWND hwnd);
void unbindPixelPainter(HPS hps);

// Every top-level window composed afresh into the composer's scratch surface, one at a time,
// each handed to check with its own (painted by damage): the paint check of pixels.
using SurfaceCheck = void (*)(HWND topLevel, const PixelSurface& byDamage,
                              const PixelSurface& fresh, void* context);
void composeEveryTopLevelFresh(SurfaceCheck check, void* context);

}  // namespace core
}  // namespace pm
