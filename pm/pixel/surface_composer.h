// surface_composer.h: the composer the core composes top-level windows through: a surface per
// top-level window, a scratch surface for the paint check, and the painter.
#pragma once

#include <map>

#include "pm/core/pixel_composer.h"
#include "pm/pixel/surface_painter.h"

namespace pm::pixel {

class SurfaceComposer final : public core::PixelComposer {
 public:
  explicit SurfaceComposer(const font::Font& font) : font_(font) {}
  bool begin(HWND topLevel, int width, int height, bool fresh) override;
  void clear(const PixelRect& rect) override;
  PixelPainter& painter(HWND hwnd, const PixelRect& window, const PixelRect& clip) override;
  void eraseBackground(PixelPainter& painter) override;
  void end(const std::vector<PixelRect>& damage) override;
  const PixelSurface* surfaceOf(HWND topLevel) const override;
  const PixelSurface& freshSurface() const override { return fresh_; }
  void forget(HWND topLevel) override { surfaces_.erase(topLevel); }

 private:
  const font::Font& font_;
  std::map<HWND, PixelSurface> surfaces_;
  PixelSurface fresh_;
  PixelSurface* target_ = nullptr;
  HWND topLevel_ = 0;
  bool composingFresh_ = false;
  SurfacePainter painter_;
};

}  // namespace pm::pixel
