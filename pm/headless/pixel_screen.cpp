// pixel_screen.cpp: the headless window server's bookkeeping and its desktop picture.
#include "pm/headless/pixel_screen.h"

#include <algorithm>

namespace pm::headless {

void PixelScreen::sync(const TopLevelInfo& info) {
  if (!infos_.count(info.id)) order_.push_back(info.id);  // new windows come on top
  infos_[info.id] = info;
}

void PixelScreen::destroy(uint32_t id) {
  infos_.erase(id);
  surfaces_.erase(id);
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
}

void PixelScreen::restack(const std::vector<uint32_t>& bottomToTop) {
  std::vector<uint32_t> order;
  for (uint32_t id : bottomToTop)
    if (infos_.count(id)) order.push_back(id);
  order_ = std::move(order);
}

// Only the damaged rects are copied, as a window server would take them.
void PixelScreen::present(uint32_t id, const PixelSurface& surface,
                          const std::vector<PixelRect>& damage) {
  PixelSurface& kept = surfaces_[id];
  if (kept.width != surface.width || kept.height != surface.height) {
    kept = surface;
    framePixels_ += static_cast<long>(surface.width) * surface.height;
    return;
  }
  kept.scale = surface.scale;
  for (const PixelRect& r : damage) {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, surface.width);
    const int bottom = std::min(r.y + r.height, surface.height);
    for (int y = top; y < bottom; ++y)
      std::copy(surface.row(y) + left, surface.row(y) + right, kept.row(y) + left);
    if (right > left && bottom > top)
      framePixels_ += static_cast<long>(right - left) * (bottom - top);
  }
}

const TopLevelInfo* PixelScreen::info(uint32_t id) const {
  auto it = infos_.find(id);
  return it == infos_.end() ? nullptr : &it->second;
}

const PixelSurface* PixelScreen::surface(uint32_t id) const {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

std::vector<TopLevelInfo> PixelScreen::stacked() const {
  std::vector<TopLevelInfo> list;
  for (uint32_t id : order_) list.push_back(infos_.at(id));
  return list;
}

uint32_t PixelScreen::windowAt(int x, int y, int* insideX, int* insideY) const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const TopLevelInfo& info = infos_.at(*it);
    if (!info.visible) continue;
    // The rect's y runs upward from the desktop's bottom; the point's downward from its top.
    const int left = info.rect.x, top = height_ - (info.rect.y + info.rect.height);
    if (x < left || y < top || x >= left + info.rect.width || y >= top + info.rect.height) continue;
    if (insideX) *insideX = x - left;
    if (insideY) *insideY = y - top;
    return info.id;
  }
  return 0;
}

PixelSurface PixelScreen::picture(uint32_t desktopColour) const {
  PixelSurface out;
  out.scale = scale_;
  out.resize(width_ * scale_, height_ * scale_, desktopColour);
  for (uint32_t id : order_) {
    const TopLevelInfo& info = infos_.at(id);
    const PixelSurface* s = surface(id);
    if (!info.visible || !s) continue;
    const int left = info.rect.x * scale_;
    const int top = (height_ - (info.rect.y + info.rect.height)) * scale_;
    for (int y = std::max(0, -top); y < s->height && top + y < out.height; ++y) {
      const int from = std::max(0, -left), to = std::min(s->width, out.width - left);
      if (to > from) std::copy(s->row(y) + from, s->row(y) + to, out.row(top + y) + left + from);
    }
  }
  return out;
}

}  // namespace pm::headless
