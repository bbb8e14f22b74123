// surface_painter.h: the PixelPainter that draws into a top-level window's surface: logical
// window coordinates turned into device pixels, every draw clipped to the window's clip rect
// (itself, its ancestors, the damage) and to setClip.
#pragma once

#include "pm/backend/backend.h"
#include "pm/font/font.h"
#include "pm/pixel/pixel_painter.h"

namespace pm::pixel {

class SurfacePainter final : public PixelPainter {
 public:
  // Aims the painter at a window: its rect within the top-level window and the clip (both
  // logical pixels within it), on a surface painted at the font's scale.
  void aim(PixelSurface* surface, const font::Font* font, HWND hwnd, const PixelRect& window,
           const PixelRect& clip);

  HWND window() const override { return hwnd_; }
  int width() const override { return window_.width; }
  int height() const override { return window_.height; }
  int scale() const override { return scale_; }
  void setClip(int x, int y, int w, int h) override;
  void resetClip() override { clip_ = windowClip_; }

  void fillRect(int x, int y, int w, int h, PixelColour colour) override;
  void hline(int x, int y, int w, PixelColour colour) override { fillRect(x, y, w, 1, colour); }
  void vline(int x, int y, int h, PixelColour colour) override { fillRect(x, y, 1, h, colour); }
  void edge(int x, int y, int w, int h, EdgeStyle style, PixelColour light, PixelColour dark,
            int thickness) override;
  void dottedRect(int x, int y, int w, int h, PixelColour colour) override;
  void fillDisc(int x, int y, int diameter, PixelColour colour) override;
  void outlineDisc(int x, int y, int diameter, int thickness, PixelColour colour) override;
  int text(int x, int y, std::string_view cp437, PixelColour colour) override;
  int mnemonicText(int x, int y, std::string_view cp437, PixelColour colour) override;
  int textWidth(std::string_view cp437) const override { return font_->textWidth(cp437); }
  int mnemonicTextWidth(std::string_view cp437) const override;
  const FontMetrics& metrics() const override { return font_->metrics(); }
  void icon(int x, int y, const PixelIcon& icon) override;
  void setCaret(int x, int y, int height) override;

 private:
  // The clip in device pixels: [left, right) x [top, bottom).
  struct DeviceClip {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  // A device pixel blended with colour at coverage 0..255, if it lies in the clip.
  void blend(const DeviceClip& clip, int dx, int dy, uint32_t colour, unsigned coverage);
  DeviceClip deviceClip() const;
  void disc(int x, int y, int diameter, int thickness, PixelColour colour);
  int drawGlyphs(int x, int y, std::string_view cp437, uint32_t colour, int underlineIndex);

  PixelSurface* surface_ = nullptr;
  const font::Font* font_ = nullptr;
  HWND hwnd_ = 0;
  int scale_ = 1;
  PixelRect window_;      // within the top-level window
  PixelRect windowClip_;  // within the top-level window
  PixelRect clip_;
};

}  // namespace pm::pixel
