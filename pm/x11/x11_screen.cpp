// x11_screen.cpp: the primary monitor through RandR 1.5, the work area from _NET_WORKAREA, and
// the resolution from Xft.dpi, else the monitor's physical size, else 96.
#include "pm/x11/x11_screen.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pm::x11 {
namespace {

constexpr double kBaseDpi = 96.0;
// A physical size that gives a resolution outside this range is a monitor's wrong report
// (projectors, some cheap panels answer 0 mm or 1 cm), not a reason to scale.
constexpr double kPlausibleDpiLow = 50.0, kPlausibleDpiHigh = 600.0;

struct Monitor {
  DeviceRect rect;
  int widthMm = 0;
};

Monitor primaryMonitor(const Display& display) {
  const xcb_screen_t* screen = display.screen();
  Monitor found{{0, 0, screen->width_in_pixels, screen->height_in_pixels},
                screen->width_in_millimeters};
  if (!display.hasRandr()) return found;
  auto cookie = xcb_randr_get_monitors(display.connection(), display.root(), 1);
  xcb_randr_get_monitors_reply_t* reply =
      xcb_randr_get_monitors_reply(display.connection(), cookie, nullptr);
  if (reply == nullptr) return found;
  bool haveFirst = false;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t& info = *it.data;
    if (info.width == 0 || info.height == 0) continue;
    const Monitor monitor{{info.x, info.y, info.width, info.height},
                          static_cast<int>(info.width_in_millimeters)};
    if (info.primary) {
      found = monitor;
      break;
    }
    if (!haveFirst) {
      found = monitor;
      haveFirst = true;
    }
  }
  std::free(reply);
  return found;
}

DeviceRect intersect(const DeviceRect& a, const DeviceRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// The work area of the first virtual desktop, on the monitor; the monitor itself when no
// window manager publishes one.
DeviceRect workAreaOn(const Display& display, const DeviceRect& monitor) {
  const std::string value = readProperty(display.connection(), display.root(),
                                         display.atoms()._NET_WORKAREA, XCB_ATOM_CARDINAL, 4);
  if (value.size() < 16) return monitor;
  uint32_t area[4];
  std::memcpy(area, value.data(), sizeof area);
  const DeviceRect work =
      intersect(monitor, {static_cast<int>(area[0]), static_cast<int>(area[1]),
                          static_cast<int>(area[2]), static_cast<int>(area[3])});
  return work.width > 0 ? work : monitor;
}

}  // namespace

int scaleForDpi(double dpi) {
  return std::clamp(static_cast<int>(std::lround(dpi / kBaseDpi)), 1, 3);
}

double xftDpi(std::string_view resources) {
  constexpr std::string_view kName = "Xft.dpi:";
  for (size_t start = 0; start < resources.size();) {
    size_t end = resources.find('\n', start);
    if (end == std::string_view::npos) end = resources.size();
    std::string_view line = resources.substr(start, end - start);
    start = end + 1;
    if (line.substr(0, kName.size()) != kName) continue;
    const std::string value(line.substr(kName.size()));
    char* after = nullptr;
    const double dpi = std::strtod(value.c_str(), &after);
    if (after != value.c_str() && dpi > 0) return dpi;
  }
  return 0;
}

ScreenLayout readScreenLayout(const Display& display) {
  ScreenLayout layout;
  const Monitor monitor = primaryMonitor(display);
  layout.monitor = monitor.rect;
  layout.workArea = workAreaOn(display, monitor.rect);
  const std::string resources = readProperty(display.connection(), display.root(),
                                             XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 1 << 16);
  double dpi = xftDpi(resources);
  if (dpi <= 0 && monitor.widthMm > 0) {
    const double physical = monitor.rect.width * 25.4 / monitor.widthMm;
    if (physical >= kPlausibleDpiLow && physical <= kPlausibleDpiHigh) dpi = physical;
  }
  layout.scale = scaleForDpi(dpi > 0 ? dpi : kBaseDpi);
  return layout;
}

}  // namespace pm::x11
