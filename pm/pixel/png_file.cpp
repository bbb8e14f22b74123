// png_file.cpp: PNG reading and writing with libpng's simplified API.
#include "pm/pixel/png_file.h"

#include <png.h>

#include <cstring>

namespace pm::pixel {

bool writePng(const std::string& path, const PixelSurface& surface, std::string* why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(static_cast<size_t>(surface.width) * surface.height * 3);
  for (size_t i = 0; i < surface.pixels.size(); ++i) {
    rgb[i * 3] = static_cast<unsigned char>(surface.pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<unsigned char>(surface.pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(surface.pixels[i]);
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    if (why) *why = path + ": " + image.message;
    return false;
  }
  return true;
}

bool readPng(const std::string& path, PixelSurface& surface, std::string* why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (why) *why = path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    if (why) *why = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  surface.resize(static_cast<int>(image.width), static_cast<int>(image.height));
  for (size_t i = 0; i < surface.pixels.size(); ++i)
    surface.pixels[i] =
        (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  return true;
}

}  // namespace pm::pixel
