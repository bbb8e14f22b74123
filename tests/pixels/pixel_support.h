// pixel_support.h: the program's dialogs on a pixel desktop (1280 x 1024 unless a test says
// otherwise), and the geometry of a window tree as text: every window's class, id and pixel
// rect, which depends on the font's metrics but not on how FreeType rasterises it.
#pragma once

#include <filesystem>
#include <string>

#include "../dialogs/dialog_test_support.h"
#include "pm/core/window_system.h"
#include "tests/support/golden_picture.h"
#include "tests/support/golden_screen.h"

class PixelProgramTest : public ProgramTest {
 protected:
  explicit PixelProgramTest(pm::headless::PixelDesktop desktop = {}) : ProgramTest(desktop) {}
};

inline std::filesystem::path PixelGoldenDir() { return NURVO_PIXEL_GOLDEN_DIR; }

// One line a window, children indented under their parent in z-order (top first): class, id,
// position relative to the parent (lower-left origin) and size; a top-level window's position
// is on the desktop.
inline void AppendGeometry(std::string& out, HWND hwnd, int depth) {
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  char line[160];
  std::snprintf(line, sizeof line, "%*s%s id=%u at %ld,%ld size %ldx%ld%s\n", depth * 2, "",
                std::string(pm::core::classNameOf(hwnd)).c_str(),
                static_cast<unsigned>(WinQueryWindowUShort(hwnd, QWS_ID)), static_cast<long>(swp.x),
                static_cast<long>(swp.y), static_cast<long>(swp.cx), static_cast<long>(swp.cy),
                WinIsWindowVisible(hwnd) ? "" : " hidden");
  out += line;
  for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
    AppendGeometry(out, child, depth + 1);
}

inline std::string Geometry(HWND hwnd) {
  std::string out;
  AppendGeometry(out, hwnd, 0);
  return out;
}

// Compares text with golden/NAME.geometry.txt (NURVO_UPDATE_GOLDEN=1 writes it).
inline void ExpectGoldenGeometry(const std::string& name, const std::string& got) {
  const std::filesystem::path path = PixelGoldenDir() / (name + ".geometry.txt");
  if (pm::testing::updatingGoldens()) {
    std::ofstream(path) << got;
    return;
  }
  EXPECT_EQ(nurvo_testing::fileText(path), got)
      << "the geometry of " << name << " differs from " << path;
}
