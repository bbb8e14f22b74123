// font.cpp: DejaVu Sans through FreeType. Advances come from the font's design units scaled to
// the logical size, never from the hinted outlines, so a text is as wide at every HiDPI scale
// and on every FreeType; light hinting only moves outlines vertically (crisp baselines and
// x-heights) and leaves those advances alone.
#include "pm/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "pm/core/painter.h"

namespace pm::font {

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int logicalSize = kFontPixelSize;
  std::array<int, 256> cp437Advance{};  // logical advances of the code page's bytes
  mutable std::map<char32_t, Glyph> glyphs;
  mutable std::map<char32_t, int> advances;

  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  int advanceOf(char32_t ch) const {
    auto it = advances.find(ch);
    if (it != advances.end()) return it->second;
    int advance = 0;
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
      const double units = static_cast<double>(face->glyph->metrics.horiAdvance);
      advance = static_cast<int>(std::lround(units * logicalSize / face->units_per_EM));
    }
    advances.emplace(ch, advance);
    return advance;
  }

  Glyph rasterise(char32_t ch) const {
    Glyph glyph;
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return glyph;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x)
        glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
            bitmap.buffer[static_cast<ptrdiff_t>(y) * bitmap.pitch + x];
    return glyph;
  }
};

Font::Font(std::unique_ptr<Impl> impl, int scale) : impl_(std::move(impl)), scale_(scale) {
  // Metrics at the logical size, whatever the scale: the hhea ascender and descender and the
  // mean of the letters' advances, each to the nearest whole pixel (DejaVu's ascender and
  // descender lie within a tenth of a pixel above whole pixels at 13 pixels; rounding them up
  // would add two empty rows to every line).
  const FT_Face face = impl_->face;
  const double perUnit = static_cast<double>(impl_->logicalSize) / face->units_per_EM;
  metrics_.ascent = static_cast<int>(std::lround(face->ascender * perUnit));
  metrics_.descent = static_cast<int>(std::lround(-face->descender * perUnit));
  metrics_.height = metrics_.ascent + metrics_.descent;
  int letters = 0;
  for (char c = 'a'; c <= 'z'; ++c) letters += impl_->advanceOf(static_cast<char32_t>(c));
  for (char c = 'A'; c <= 'Z'; ++c) letters += impl_->advanceOf(static_cast<char32_t>(c));
  metrics_.averageWidth = (letters + 26) / 52;
  for (int b = 0; b < 256; ++b)
    impl_->cp437Advance[static_cast<size_t>(b)] =
        impl_->advanceOf(cp437ToUnicode(static_cast<unsigned char>(b)));
}

Font::~Font() = default;

const Font* Font::atScale(int scale, std::string* why) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<Font>> fonts;
  static std::map<int, std::string> failures;
  std::lock_guard<std::mutex> guard(lock);
  if (scale < 1) scale = 1;
  auto it = fonts.find(scale);
  if (it != fonts.end()) return it->second.get();
  if (auto failed = failures.find(scale); failed != failures.end()) {
    if (why) *why = failed->second;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  std::string reason;
  if (FT_Init_FreeType(&impl->library) != 0) {
    reason = "FreeType cannot start";
  } else if (FT_New_Face(impl->library, kFontPath, 0, &impl->face) != 0) {
    reason = std::string("cannot read the font ") + kFontPath;
  } else if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(kFontPixelSize * scale)) != 0) {
    reason = "the font has no scalable outlines";
  }
  if (!reason.empty()) {
    failures[scale] = reason;
    if (why) *why = reason;
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font(std::move(impl), scale));
  return (fonts[scale] = std::move(font)).get();
}

int Font::textWidth(std::string_view cp437) const {
  int width = 0;
  for (unsigned char b : cp437) width += impl_->cp437Advance[b];
  return width;
}

int Font::advance(char32_t ch) const { return impl_->advanceOf(ch); }

const Glyph& Font::glyph(char32_t ch) const {
  auto it = impl_->glyphs.find(ch);
  if (it == impl_->glyphs.end()) it = impl_->glyphs.emplace(ch, impl_->rasterise(ch)).first;
  return it->second;
}

size_t Font::rasterised() const { return impl_->glyphs.size(); }

}  // namespace pm::font
