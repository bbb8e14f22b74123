// headless_reference.cpp: the program (the same shell/main.cpp as nurvo and xnurvo) on the
// headless pixel backend, driven by the steps on its command line, writing the pictures the X
// tests compare each window's screenshot with.
//
//   headless_reference WIDTH HEIGHT SCALE OUTDIR STEP...
//     key:NAME        a key: newline, esc, tab, backtab, f1, f10, up, down, left, right
//     alt:LETTER      Alt+letter
//     altkey:NAME     Alt and a key named as for key:
//     shiftkey:NAME   Shift and a key named as for key:
//     ctrl:LETTER     Ctrl+letter
//     type:TEXT       characters
//     shot:NAME       every shown top-level window, bottom to top: OUTDIR/NAME.txt lists
//                     "INDEX X Y WIDTH HEIGHT TITLE" (desktop, lower-left origin) and
//                     OUTDIR/NAME-INDEX.ppm holds its surface
//     close           the desktop closed, as a hang-up or the X server going away does
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pm/headless/driver.h"
#include "pm/pm.h"

int NurvoMain();

namespace {

void writePpm(const std::string& path, const pm::PixelSurface& surface) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << surface.width << ' ' << surface.height << "\n255\n";
  for (const uint32_t pixel : surface.pixels) {
    const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                         static_cast<char>(pixel)};
    out.write(rgb, 3);
  }
}

void shot(const pm::headless::Driver& driver, const std::string& folder, const std::string& name) {
  std::ofstream list(folder + "/" + name + ".txt");
  int index = 0;
  for (const pm::TopLevelInfo& info : driver.topLevels()) {
    const pm::PixelSurface* surface = driver.surface(static_cast<HWND>(info.id));
    if (!info.visible || surface == nullptr || info.rect.empty()) continue;
    list << index << ' ' << info.rect.x << ' ' << info.rect.y << ' ' << info.rect.width << ' '
         << info.rect.height << ' ' << info.title << '\n';
    writePpm(folder + "/" + name + "-" + std::to_string(index) + ".ppm", *surface);
    ++index;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: headless_reference WIDTH HEIGHT SCALE OUTDIR STEP...\n");
    return 2;
  }
  pm::headless::Driver driver(
      pm::headless::PixelDesktop{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])});
  driver.checkPaint(false);
  const std::string folder = argv[4];
  static const std::map<std::string, USHORT> kKeys = {
      {"newline", VK_NEWLINE}, {"esc", VK_ESC}, {"tab", VK_TAB},    {"f1", VK_F1},
      {"f10", VK_F10},         {"up", VK_UP},   {"down", VK_DOWN},  {"left", VK_LEFT},
      {"right", VK_RIGHT},     {"end", VK_END}, {"home", VK_HOME},  {"backspace", VK_BACKSPACE},
      {"f4", VK_F4},           {"f7", VK_F7},   {"space", VK_SPACE}};
  for (int i = 5; i < argc; ++i) {
    const std::string step = argv[i];
    const size_t colon = step.find(':');
    const std::string kind = step.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
    if ((kind == "key" || kind == "altkey" || kind == "shiftkey") && kKeys.count(value)) {
      driver.key(kKeys.at(value), kind == "shiftkey", false, kind == "altkey");
    } else if (kind == "alt" && value.size() == 1) {
      driver.alt(value[0]);
    } else if (kind == "ctrl" && value.size() == 1) {
      driver.ctrl(value[0]);
    } else if (kind == "type") {
      driver.type(value);
    } else if (kind == "shot") {
      driver.then([&driver, folder, value] { shot(driver, folder, value); });
    } else if (kind == "close") {
      driver.closeDesktop();
    } else {
      std::fprintf(stderr, "headless_reference: unknown step %s\n", step.c_str());
      return 2;
    }
  }
  const int status = NurvoMain();
  if (driver.starved()) {
    std::fprintf(stderr, "headless_reference: the steps ran out: %s\n",
                 driver.starvedWhere().c_str());
    return 3;
  }
  return status;
}
