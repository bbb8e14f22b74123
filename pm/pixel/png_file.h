// png_file.h: pixel surfaces to and from PNG files (libpng), for golden pictures.
#pragma once

#include <string>

#include "pm/backend/backend.h"

namespace pm::pixel {

// 8-bit RGB with no time chunk, so the same surface always gives the same bytes.
bool writePng(const std::string& path, const PixelSurface& surface, std::string* why = nullptr);
// Any 8-bit RGB or RGBA PNG (alpha dropped); false with the reason when it cannot be read.
bool readPng(const std::string& path, PixelSurface& surface, std::string* why = nullptr);

}  // namespace pm::pixel
