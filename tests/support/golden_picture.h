// golden_picture.h: pictures compared with golden PNG files, pixel for pixel. A failing
// comparison writes the picture it got (NAME.got.png) and a difference picture (NAME.diff.png,
// differing pixels red over a faded copy of the golden) beside the golden; NURVO_UPDATE_GOLDEN=1
// writes the goldens anew instead, for review.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pm/backend/backend.h"
#include "pm/pixel/png_file.h"

namespace pm::testing {

inline bool updatingGoldens() {
  const char* update = std::getenv("NURVO_UPDATE_GOLDEN");
  return update && *update && std::string(update) != "0";
}

// The pixels that differ, or -1 when the sizes differ.
inline long differingPixels(const PixelSurface& a, const PixelSurface& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

inline PixelSurface differencePicture(const PixelSurface& golden, const PixelSurface& got) {
  PixelSurface diff;
  diff.resize(std::max(golden.width, got.width), std::max(golden.height, got.height), 0xFF0000);
  for (int y = 0; y < diff.height; ++y)
    for (int x = 0; x < diff.width; ++x) {
      if (x >= golden.width || y >= golden.height || x >= got.width || y >= got.height) continue;
      const uint32_t g = golden.at(x, y);
      if (g != got.at(x, y)) continue;
      // A faded grey of the golden where the pixels agree.
      const uint32_t grey = (((g >> 16) & 0xFF) + ((g >> 8) & 0xFF) + (g & 0xFF)) / 3;
      const uint32_t faded = 0xC0 + grey / 4;
      diff.row(y)[x] = (faded << 16) | (faded << 8) | faded;
    }
  return diff;
}

// Compares a picture with DIR/NAME.png (0 pixels may differ).
inline void expectGoldenPicture(const std::filesystem::path& dir, const std::string& name,
                                const PixelSurface& got) {
  const std::filesystem::path golden = dir / (name + ".png");
  std::string why;
  if (updatingGoldens()) {
    ASSERT_TRUE(pixel::writePng(golden.string(), got, &why)) << why;
    return;
  }
  PixelSurface want;
  ASSERT_TRUE(pixel::readPng(golden.string(), want, &why))
      << why << " (write the goldens with NURVO_UPDATE_GOLDEN=1 and look at them)";
  const long differ = differingPixels(want, got);
  const std::filesystem::path gotPath = dir / (name + ".got.png");
  const std::filesystem::path diffPath = dir / (name + ".diff.png");
  if (differ == 0) {
    std::filesystem::remove(gotPath);
    std::filesystem::remove(diffPath);
    return;
  }
  pixel::writePng(gotPath.string(), got);
  pixel::writePng(diffPath.string(), differencePicture(want, got));
  if (differ < 0)
    ADD_FAILURE() << name << ": the picture is " << got.width << " x " << got.height
                  << ", the golden " << want.width << " x " << want.height << "; see " << gotPath;
  else
    ADD_FAILURE() << name << ": " << differ << " pixels differ from " << golden << "; see "
                  << gotPath << " and " << diffPath;
}

}  // namespace pm::testing
