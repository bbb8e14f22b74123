// pixel_path.cpp: starting and stopping the pixel path for a pixel backend.
#include "pm/pixel/pixel_path.h"

#include "pm/core/pixel_composer.h"
#include "pm/core/text_measure.h"
#include "pm/font/font.h"
#include "pm/pixel/surface_composer.h"

namespace pm::pixel {

namespace {
std::unique_ptr<SurfaceComposer>& composer() {
  static std::unique_ptr<SurfaceComposer> installed;
  return installed;
}
}  // namespace

bool installPixelPath(int scale, std::string* why) {
  const font::Font* font = font::Font::atScale(scale, why);
  if (!font) return false;
  // The layouts measure at the logical size, the same at every scale.
  core::installTextMeasure(font);
  composer() = std::make_unique<SurfaceComposer>(*font);
  core::installPixelComposer(composer().get());
  return true;
}

void removePixelPath() {
  core::installTextMeasure(nullptr);
  core::installPixelComposer(nullptr);
  composer().reset();
}

}  // namespace pm::pixel
