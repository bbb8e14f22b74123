// icons.cpp: the message-box icons, rasterised here from shapes: a disc with a darker rim and
// a mark (a cross for an error, a bar and a dot for a warning or information, a hook and a dot
// for a question), each pixel sampled 4 x 4 times for smooth edges.
#include "pm/pixel_look/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pm/controls/control_support.h"

namespace pm::look {
namespace {

struct Point {
  double x, y;
};

double segmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A mark of strokes (segments with a half width) and dots (a centre and radius), in icon pixels.
struct Stroke {
  Point a, b;
  double halfWidth;
};
struct Mark {
  std::vector<Stroke> strokes;
};

enum class Kind : uint8_t { Error, Warning, Question, Information };

Mark markOf(Kind kind) {
  const double c = kIconSize / 2.0;
  switch (kind) {
    case Kind::Error:
      return {{{{c - 7, c - 7}, {c + 7, c + 7}, 2.2}, {{c + 7, c - 7}, {c - 7, c + 7}, 2.2}}};
    case Kind::Warning: return {{{{c, c - 9}, {c, c + 3}, 2.3}, {{c, c + 8}, {c, c + 8}, 2.4}}};
    case Kind::Information: return {{{{c, c - 8}, {c, c - 8}, 2.4}, {{c, c - 3}, {c, c + 9}, 2.3}}};
    case Kind::Question:
      return {{{{c - 5, c - 5}, {c - 2, c - 8.5}, 2.1},
               {{c - 2, c - 8.5}, {c + 3, c - 8}, 2.1},
               {{c + 3, c - 8}, {c + 5.5, c - 4.5}, 2.1},
               {{c + 5.5, c - 4.5}, {c, c + 1}, 2.1},
               {{c, c + 1}, {c, c + 3}, 2.1},
               {{c, c + 8.5}, {c, c + 8.5}, 2.3}}};
  }
  return {};
}

uint32_t mix(uint32_t from, uint32_t to, double amount) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(a + (b - a) * amount)) << shift;
  }
  return out;
}

std::vector<uint32_t> rasterise(Kind kind, uint32_t disc, uint32_t markColour) {
  const Mark mark = markOf(kind);
  const double c = kIconSize / 2.0, radius = kIconSize / 2.0 - 1;
  const uint32_t rim = mix(disc, 0x000000, 0.35);
  std::vector<uint32_t> argb(static_cast<size_t>(kIconSize) * kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      double inside = 0, inRim = 0, onMark = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const Point p{x + (sx + 0.5) / 4, y + (sy + 0.5) / 4};
          const double r = std::hypot(p.x - c, p.y - c);
          if (r > radius) continue;
          inside += 1;
          if (r > radius - 1.5) inRim += 1;
          for (const Stroke& s : mark.strokes) {
            if (segmentDistance(p, s.a, s.b) <= s.halfWidth) {
              onMark += 1;
              break;
            }
          }
        }
      }
      if (inside == 0) continue;
      uint32_t colour = mix(disc, rim, inRim / inside);
      colour = mix(colour, markColour, onMark / inside);
      const auto alpha = static_cast<uint32_t>(std::lround(255 * inside / 16));
      argb[static_cast<size_t>(y) * kIconSize + x] = (alpha << 24) | colour;
    }
  }
  return argb;
}

struct Icons {
  std::array<std::vector<uint32_t>, 4> pixels;
  std::array<PixelIcon, 4> icons;
  Icons() {
    const uint32_t light = pixelColour(PixelColour::IconErrorMark);
    const std::array<std::pair<uint32_t, uint32_t>, 4> colours = {{
        {pixelColour(PixelColour::IconError), light},
        {pixelColour(PixelColour::IconWarning), pixelColour(PixelColour::IconWarningMark)},
        {pixelColour(PixelColour::IconInformation), light},
        {pixelColour(PixelColour::IconInformation), light},
    }};
    for (size_t i = 0; i < 4; ++i) {
      pixels[i] = rasterise(static_cast<Kind>(i), colours[i].first, colours[i].second);
      icons[i] = PixelIcon{kIconSize, kIconSize, pixels[i].data()};
    }
  }
};

}  // namespace

const PixelIcon* messageIcon(std::string_view marker) {
  static const Icons icons;
  if (marker == "(X)") return &icons.icons[static_cast<size_t>(Kind::Error)];
  if (marker == "(!)") return &icons.icons[static_cast<size_t>(Kind::Warning)];
  if (marker == "(?)") return &icons.icons[static_cast<size_t>(Kind::Question)];
  if (marker == "(i)") return &icons.icons[static_cast<size_t>(Kind::Information)];
  return nullptr;
}

void paintIconStatic(HWND hwnd, PixelPainter& painter) {
  painter.fillRect(0, 0, painter.width(), painter.height(), PixelColour::DialogBackground);
  if (const PixelIcon* icon = messageIcon(controls::windowText(hwnd)))
    painter.icon((painter.width() - icon->width) / 2, (painter.height() - icon->height) / 2, *icon);
}

}  // namespace pm::look
