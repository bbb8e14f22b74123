// surface_painter.cpp: the primitives of the pixel look on a 0x00RRGGBB surface.
#include "pm/pixel/surface_painter.h"

#include <algorithm>

#include "pm/core/painter.h"

namespace pm::pixel {

namespace {

uint32_t mix(uint32_t over, uint32_t under, unsigned coverage) {
  if (coverage >= 255) return over;
  const unsigned keep = 255 - coverage;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    out |= ((a * coverage + b * keep + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

void SurfacePainter::aim(PixelSurface* surface, const font::Font* font, HWND hwnd,
                         const PixelRect& window, const PixelRect& clip) {
  surface_ = surface;
  font_ = font;
  hwnd_ = hwnd;
  scale_ = font->scale();
  window_ = window;
  windowClip_ = commonRect(clip, window);
  clip_ = windowClip_;
}

void SurfacePainter::setClip(int x, int y, int w, int h) {
  clip_ = commonRect(windowClip_, PixelRect{window_.x + x, window_.y + y, w, h});
}

SurfacePainter::DeviceClip SurfacePainter::deviceClip() const {
  DeviceClip c{clip_.x * scale_, clip_.y * scale_, (clip_.x + clip_.width) * scale_,
               (clip_.y + clip_.height) * scale_};
  c.right = std::min(c.right, surface_->width);
  c.bottom = std::min(c.bottom, surface_->height);
  c.left = std::max(c.left, 0);
  c.top = std::max(c.top, 0);
  return c;
}

void SurfacePainter::blend(const DeviceClip& c, int dx, int dy, uint32_t colour,
                           unsigned coverage) {
  if (coverage == 0 || dx < c.left || dy < c.top || dx >= c.right || dy >= c.bottom) return;
  uint32_t& pixel = surface_->row(dy)[dx];
  pixel = mix(colour, pixel, coverage);
}

void SurfacePainter::fillRect(int x, int y, int w, int h, PixelColour colour) {
  const PixelRect r = commonRect(clip_, PixelRect{window_.x + x, window_.y + y, w, h});
  if (r.empty()) return;
  const uint32_t value = pixelColour(colour);
  const DeviceClip c = deviceClip();
  const int left = std::max(r.x * scale_, c.left),
            right = std::min((r.x + r.width) * scale_, c.right);
  const int bottom = std::min((r.y + r.height) * scale_, c.bottom);
  if (right <= left) return;
  for (int dy = std::max(r.y * scale_, c.top); dy < bottom; ++dy)
    std::fill(surface_->row(dy) + left, surface_->row(dy) + right, value);
}

// Light on the top and left, dark on the bottom and right (sunken: the other way round); the
// dark lines take the corners they share with the light ones.
void SurfacePainter::edge(int x, int y, int w, int h, EdgeStyle style, PixelColour light,
                          PixelColour dark, int thickness) {
  const PixelColour topLeft = style == EdgeStyle::Raised ? light : dark;
  const PixelColour bottomRight = style == EdgeStyle::Raised ? dark : light;
  for (int i = 0; i < thickness && w - 2 * i > 0 && h - 2 * i > 0; ++i) {
    const int left = x + i, top = y + i, width = w - 2 * i, height = h - 2 * i;
    hline(left, top, width - 1, topLeft);
    vline(left, top, height - 1, topLeft);
    hline(left, top + height - 1, width, bottomRight);
    vline(left + width - 1, top, height, bottomRight);
  }
}

void SurfacePainter::dottedRect(int x, int y, int w, int h, PixelColour colour) {
  for (int i = 0; i < w; i += 2) {
    fillRect(x + i, y, 1, 1, colour);
    fillRect(x + i, y + h - 1, 1, 1, colour);
  }
  for (int i = 0; i < h; i += 2) {
    fillRect(x, y + i, 1, 1, colour);
    fillRect(x + w - 1, y + i, 1, 1, colour);
  }
}

// Coverage by 4 x 4 samples a device pixel: inside the outer circle and outside the inner one
// (thickness 0: a filled disc).
void SurfacePainter::disc(int x, int y, int diameter, int thickness, PixelColour colour) {
  if (diameter <= 0) return;
  const uint32_t value = pixelColour(colour);
  const double size = static_cast<double>(diameter) * scale_;
  const double centreX = (window_.x + x) * scale_ + size / 2,
               centreY = (window_.y + y) * scale_ + size / 2;
  const double outer = size / 2, inner = thickness > 0 ? outer - thickness * scale_ : -1;
  const int left = (window_.x + x) * scale_, top = (window_.y + y) * scale_;
  const int span = diameter * scale_;
  const DeviceClip clip = deviceClip();
  // Only the pixels of the square inside the clip are sampled.
  for (int dy = std::max(top, clip.top); dy < std::min(top + span, clip.bottom); ++dy)
    for (int dx = std::max(left, clip.left); dx < std::min(left + span, clip.right); ++dx) {
      unsigned inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double px = dx + (sx + 0.5) / 4 - centreX, py = dy + (sy + 0.5) / 4 - centreY;
          const double d2 = px * px + py * py;
          if (d2 <= outer * outer && (inner < 0 || d2 >= inner * inner)) ++inside;
        }
      blend(clip, dx, dy, value, inside * 255 / 16);
    }
}

void SurfacePainter::fillDisc(int x, int y, int diameter, PixelColour colour) {
  disc(x, y, diameter, 0, colour);
}

void SurfacePainter::outlineDisc(int x, int y, int diameter, int thickness, PixelColour colour) {
  disc(x, y, diameter, std::max(thickness, 1), colour);
}

// Draws the bytes from the pen at x, the line's top at y; the byte at underlineIndex (or none,
// -1) is underlined one pixel below the baseline. Returns the advance.
int SurfacePainter::drawGlyphs(int x, int y, std::string_view cp437, uint32_t colour,
                               int underlineIndex) {
  const int baseline = (window_.y + y + font_->metrics().ascent) * scale_;
  const DeviceClip clip = deviceClip();
  int pen = x;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const char32_t ch = cp437ToUnicode(static_cast<unsigned char>(cp437[i]));
    const int advance = font_->advance(ch);
    const font::Glyph& glyph = font_->glyph(ch);
    const int originX = (window_.x + pen) * scale_ + glyph.left, originY = baseline - glyph.top;
    for (int gy = 0; gy < glyph.height; ++gy)
      for (int gx = 0; gx < glyph.width; ++gx)
        blend(clip, originX + gx, originY + gy, colour,
              glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx]);
    if (static_cast<int>(i) == underlineIndex) {
      const int top = baseline + scale_;
      for (int dy = top; dy < top + scale_; ++dy)
        for (int dx = (window_.x + pen) * scale_; dx < (window_.x + pen + advance) * scale_; ++dx)
          blend(clip, dx, dy, colour, 255);
    }
    pen += advance;
  }
  return pen - x;
}

int SurfacePainter::text(int x, int y, std::string_view cp437, PixelColour colour) {
  return drawGlyphs(x, y, cp437, pixelColour(colour), -1);
}

int SurfacePainter::mnemonicText(int x, int y, std::string_view cp437, PixelColour colour) {
  int marked = -1;
  const std::string shown = core::mnemonicShownText(cp437, &marked);
  return drawGlyphs(x, y, shown, pixelColour(colour), marked);
}

int SurfacePainter::mnemonicTextWidth(std::string_view cp437) const {
  return core::mnemonicTextWidthPixels(*font_, cp437);
}

void SurfacePainter::icon(int x, int y, const PixelIcon& icon) {
  if (!icon.argb) return;
  const DeviceClip clip = deviceClip();
  for (int iy = 0; iy < icon.height; ++iy)
    for (int ix = 0; ix < icon.width; ++ix) {
      const uint32_t argb = icon.argb[static_cast<size_t>(iy) * icon.width + ix];
      const unsigned alpha = argb >> 24;
      const int dx = (window_.x + x + ix) * scale_, dy = (window_.y + y + iy) * scale_;
      for (int sy = 0; sy < scale_; ++sy)
        for (int sx = 0; sx < scale_; ++sx) blend(clip, dx + sx, dy + sy, argb & 0xFFFFFF, alpha);
    }
}

void SurfacePainter::setCaret(int x, int y, int height) {
  if (WinQueryFocus(HWND_DESKTOP) == hwnd_) fillRect(x, y, 1, height, PixelColour::Caret);
}

}  // namespace pm::pixel
