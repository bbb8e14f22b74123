// pixel_path.h: what a pixel backend calls to start and stop the pixel path: the composer of
// top-level surfaces and the font's text measure installed into the core.
#pragma once

#include <string>

namespace pm::pixel {

// Installs the composer and the text measure of the font at a HiDPI scale (1, 2 or 3); false,
// with the reason, when the font cannot be loaded. Call before WinInitialize.
bool installPixelPath(int scale, std::string* why = nullptr);
// Takes them out again (after WinTerminate) and drops every surface.
void removePixelPath();

}  // namespace pm::pixel
