// x11_screen.h: what of the X screen is the desktop: the primary monitor (wherever it lies in
// the root window), the work area on it, and how many device pixels a logical pixel takes.
#pragma once

#include <string_view>

#include "pm/x11/x11_display.h"

namespace pm::x11 {

// A rectangle of the root window in device pixels, top-left origin (X's).
struct DeviceRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DeviceRect&) const = default;
};

struct ScreenLayout {
  DeviceRect monitor;   // the desktop: the primary monitor, else the first, else the screen
  DeviceRect workArea;  // the part of it a window manager leaves to windows
  int scale = 1;        // device pixels per logical pixel: 1, 2 or 3
  bool operator==(const ScreenLayout&) const = default;
};

// Reads the monitors, the work area and the resolution from the server.
ScreenLayout readScreenLayout(const Display& display);

// The scale for a resolution in dots per inch: 96 is 1, about twice that 2, three times 3.
int scaleForDpi(double dpi);
// The Xft.dpi value of an X resource database text (RESOURCE_MANAGER), or 0 when not set.
double xftDpi(std::string_view resources);

}  // namespace pm::x11

namespace pm::x11 {

// The desktop in logical pixels: the monitor divided by the scale.
inline int desktopWidthOf(const ScreenLayout& layout) {
  return layout.monitor.width / layout.scale;
}
inline int desktopHeightOf(const ScreenLayout& layout) {
  return layout.monitor.height / layout.scale;
}

// Desktop y runs upward from the monitor's bottom, X's downward from the root's top: this pair
// is the only place the two meet.
inline DeviceRect deviceRectOf(const ScreenLayout& layout, int x, int y, int width, int height) {
  const int s = layout.scale;
  return {layout.monitor.x + x * s, layout.monitor.y + (desktopHeightOf(layout) - y - height) * s,
          width * s, height * s};
}
struct LogicalRect {
  int x = 0, y = 0, width = 0, height = 0;
};
inline LogicalRect logicalRectOf(const ScreenLayout& layout, const DeviceRect& device) {
  const int s = layout.scale;
  const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  LogicalRect r;
  r.width = device.width / s;
  r.height = device.height / s;
  r.x = floorDiv(device.x - layout.monitor.x, s);
  r.y = desktopHeightOf(layout) - floorDiv(device.y - layout.monitor.y, s) - r.height;
  return r;
}

}  // namespace pm::x11
