// surface_composer.cpp: top-level surfaces, composed by damage and handed to the backend.
#include "pm/pixel/surface_composer.h"

namespace pm::pixel {

bool SurfaceComposer::begin(HWND topLevel, int width, int height, bool fresh) {
  topLevel_ = topLevel;
  composingFresh_ = fresh;
  target_ = fresh ? &fresh_ : &surfaces_[topLevel];
  const int scale = font_.scale();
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
  for (const PixelRect& r : damage)
    device.push_back({r.x * scale, r.y * scale, r.width * scale, r.height * scale});
  if (backend) backend->presentSurface(static_cast<uint32_t>(topLevel_), *target_, device);
  target_ = nullptr;
}

const PixelSurface* SurfaceComposer::surfaceOf(HWND topLevel) const {
  auto it = surfaces_.find(topLevel);
  return it == surfaces_.end() ? nullptr : &it->second;
}

}  // namespace pm::pixel
