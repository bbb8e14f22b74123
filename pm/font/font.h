// font.h: the pixel look's one font. DejaVu Sans from fonts-dejavu-core, loaded by its path,
// rendered by FreeType at kFontPixelSize logical pixels (times the HiDPI scale), greyscale
// antialiased, with light hinting (vertical only) fixed here rather than taken from fontconfig,
// so that one FreeType gives the same pixels on every machine. Each glyph is rasterised once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pm/core/text_measure.h"

namespace pm::font {

inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// 13 pixels (9.75 points at 96 dots per inch): its average letter is 8 pixels wide and a line
// 15 tall (ascent 12, descent 3), close to a terminal cell's 8 x 16, so a dialog comes out
// about the size the cell look gives it (a horizontal dialog unit 2 pixels, a vertical 1.875).
inline constexpr int kFontPixelSize = 13;

// A rasterised glyph: coverage 0..255, `width` x `height` device pixels, its top-left at
// (left, -top) from the pen on the baseline.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

class Font final : public TextMeasure {
 public:
  // The font at a HiDPI scale (1, 2, 3), loaded on first use and kept; nullptr, with the reason
  // in why, when the font file or FreeType cannot be used.
  static const Font* atScale(int scale, std::string* why = nullptr);
  ~Font() override;

  // Logical pixels, the same at every scale: layouts do not depend on the screen.
  const FontMetrics& metrics() const override { return metrics_; }
  int textWidth(std::string_view cp437) const override;
  // The advance of one character, logical pixels.
  int advance(char32_t ch) const;
  // The glyph at the device size (scale times the logical one), rasterised on first use.
  const Glyph& glyph(char32_t ch) const;
  int scale() const { return scale_; }
  // How many glyphs were rasterised so far (they are cached: a bench and a test read it).
  size_t rasterised() const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl, int scale);
  std::unique_ptr<Impl> impl_;
  int scale_ = 1;
  FontMetrics metrics_;
};

}  // namespace pm::font
