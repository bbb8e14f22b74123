// pixel_screen.h: the headless backend's pixel side, a window server in memory: what the core
// told it about each top-level window, its last surface, and the desktop picture they make.
#pragma once

#include <map>
#include <vector>

#include "pm/backend/backend.h"

namespace pm::headless {

class PixelScreen {
 public:
  PixelScreen(int width, int height, int scale) : width_(width), height_(height), scale_(scale) {}
  int width() const { return width_; }
  int height() const { return height_; }
  int scale() const { return scale_; }
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  void sync(const TopLevelInfo& info);
  void destroy(uint32_t id);
  void restack(const std::vector<uint32_t>& bottomToTop);
  void present(uint32_t id, const PixelSurface& surface, const std::vector<PixelRect>& damage);
  // Starts counting the pixels of a new frame.
  void beginFrame() { framePixels_ = 0; }
  long framePixels() const { return framePixels_; }

  const TopLevelInfo* info(uint32_t id) const;
  const PixelSurface* surface(uint32_t id) const;
  std::vector<TopLevelInfo> stacked() const;  // bottom to top
  // The topmost visible window at a desktop point (logical pixels, top-left origin), with the
  // point inside it (top-left origin); 0 when only the desktop is there.
  uint32_t windowAt(int x, int y, int* insideX, int* insideY) const;
  PixelSurface picture(uint32_t desktopColour) const;

 private:
  int width_;
  int height_;
  int scale_;
  std::map<uint32_t, TopLevelInfo> infos_;
  std::map<uint32_t, PixelSurface> surfaces_;
  std::vector<uint32_t> order_;  // bottom to top
  long framePixels_ = 0;
};

}  // namespace pm::headless
