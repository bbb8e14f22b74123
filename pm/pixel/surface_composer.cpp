// surface_composer.cpp: top-level surfaces, composed by damage and handed to the backend.
#include "pm/pixel/surface_composer.h"

#include <algorithm>

namespace pm::pixel {

// A window larger than this (device pixels a side, a 4K screen's width) keeps a surface of this
// size, its top left: a program may make a window of any size, and nobody sees past a screen.
constexpr int kMaxSurfaceSide = 4096;

bool SurfaceComposer::begin(HWND topLevel, int width, int height, bool fresh) {
  topLevel_ = topLevel;
  composingFresh_ = fresh;
  target_ = fresh ? &fresh_ : &surfaces_[topLevel];
  const int scale = font_.scale();
  width = std::clamp(width, 0, kMaxSurfaceSide / scale);
  height = std::clamp(height, 0, kMaxSurfaceSide / scale);
  if (target_->width == width * scale && target_->height == height * scale && !fresh) return false;
  target_->resize(width * scale, height * scale, pixelColour(PixelColour::DialogBackground));
  target_->scale = scale;
  return true;
}

// Cleared to the face colour a dialog shows, so that a part no window paints is plain.
void SurfaceComposer::clear(const PixelRect& rect) {
  painter_.aim(target_, &font_, topLevel_, PixelRect{0, 0, target_->width, target_->height}, rect);
  painter_.fillRect(rect.x, rect.y, rect.width, rect.height, PixelColour::DialogBackground);
}

PixelPainter& SurfaceComposer::painter(HWND hwnd, const PixelRect& window, const PixelRect& clip) {
  painter_.aim(target_, &font_, hwnd, window, clip);
  return painter_;
}

void SurfaceComposer::eraseBackground(PixelPainter& painter) {
  painter.fillRect(0, 0, painter.width(), painter.height(), PixelColour::WindowBackground);
}

void SurfaceComposer::end(const std::vector<PixelRect>& damage) {
  if (composingFresh_ || !target_) return;
  Backend* backend = currentBackend();
  const int scale = font_.scale();
  std::vector<PixelRect> device;
  // Within the surface, which a window larger than kMaxSurfaceSide does not fill.
  const PixelRect bounds{0, 0, target_->width, target_->height};
  for (const PixelRect& r : damage) {
    const PixelRect d =
        commonRect({r.x * scale, r.y * scale, r.width * scale, r.height * scale}, bounds);
    if (!d.empty()) device.push_back(d);
  }
  if (backend) backend->presentSurface(static_cast<uint32_t>(topLevel_), *target_, device);
  target_ = nullptr;
}

const PixelSurface* SurfaceComposer::surfaceOf(HWND topLevel) const {
  auto it = surfaces_.find(topLevel);
  return it == surfaces_.end() ? nullptr : &it->second;
}

}  // namespace pm::pixel
