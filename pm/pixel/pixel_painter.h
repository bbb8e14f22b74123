// pixel_painter.h: drawing in pixels for the platform's own window classes. A window's painter
// is handed to its class's pixel paint function (pm/core/pixel_paint_registry.h) during pixel
// composition; it works in the window's logical pixels, origin at its top left, y downward,
// and clips to the window, its ancestors and the damage being composed (and to setClip).
// Device pixels (a HiDPI scale of 2 or 3) are the painter's business.
#pragma once

#include <cstdint>
#include <string_view>

#include "pm/core/pm_core.h"
#include "pm/core/text_measure.h"
#include "pm/pixel/palette.h"

namespace pm {

enum class EdgeStyle : uint8_t { Raised, Sunken };

// A small picture (an icon) in logical pixels, 0xAARRGGBB with straight alpha, row-major from
// the top; drawn scaled to device pixels by repetition.
struct PixelIcon {
  int width = 0;
  int height = 0;
  const uint32_t* argb = nullptr;
};

class PixelPainter {
 public:
  virtual ~PixelPainter() = default;
  virtual HWND window() const = 0;
  virtual int width() const = 0;  // logical pixels of the window
  virtual int height() const = 0;
  virtual int scale() const = 0;  // device pixels per logical pixel

  // Narrows drawing to a rect of the window (intersected with the window, its ancestors and the
  // damage, always); resetClip widens it to the whole window again.
  virtual void setClip(int x, int y, int w, int h) = 0;
  virtual void resetClip() = 0;

  virtual void fillRect(int x, int y, int w, int h, PixelColour colour) = 0;
  virtual void hline(int x, int y, int w, PixelColour colour) = 0;
  virtual void vline(int x, int y, int h, PixelColour colour) = 0;
  // A 3-D edge `thickness` pixels wide just inside the rect: raised is light on the top and
  // left, dark on the bottom and right; sunken the other way round.
  virtual void edge(int x, int y, int w, int h, EdgeStyle style, PixelColour light,
                    PixelColour dark, int thickness = 1) = 0;
  // A dotted rectangle one pixel wide (every other pixel), the focus mark.
  virtual void dottedRect(int x, int y, int w, int h, PixelColour colour) = 0;
  // A disc filling the square of side `diameter` at (x, y), antialiased; the outline is a ring
  // `thickness` pixels wide on its edge.
  virtual void fillDisc(int x, int y, int diameter, PixelColour colour) = 0;
  virtual void outlineDisc(int x, int y, int diameter, int thickness, PixelColour colour) = 0;

  // Code page 437 text in the font, each byte through its Unicode glyph (control bytes too),
  // greyscale antialiased over what is there. y is the top of the line: the baseline lies at
  // y + metrics().ascent. Returns the advance drawn, in logical pixels.
  virtual int text(int x, int y, std::string_view cp437, PixelColour colour) = 0;
  // The same with "~" marking the next letter as the mnemonic (underlined below the baseline);
  // "~" is not drawn, "~~" draws one.
  virtual int mnemonicText(int x, int y, std::string_view cp437, PixelColour colour) = 0;
  virtual int textWidth(std::string_view cp437) const = 0;
  virtual int mnemonicTextWidth(std::string_view cp437) const = 0;
  virtual const FontMetrics& metrics() const = 0;

  virtual void icon(int x, int y, const PixelIcon& icon) = 0;
  // The text cursor: a bar one logical pixel wide at (x, y), height pixels tall, drawn in
  // PixelColour::Caret when this window has the focus.
  virtual void setCaret(int x, int y, int height) = 0;
};

}  // namespace pm
