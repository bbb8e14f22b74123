// help_layout.h: a help panel laid out for a width: paragraphs wrapped at blanks, verbatim
// lines kept and cut where they are wider, links numbered in reading order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pm/core/text_measure.h"
#include "pm/help/help_library.h"

namespace pm::help {

struct LineSegment {
  std::string text;  // code page 437
  int link = -1;     // index into PanelLayout::links, or -1 for plain text
  // Measured in pixels: where a verbatim line's column starts (its first character's column in
  // the source times the average width), so that columns lined up by blanks stay lined up in
  // a proportional font; -1 when the segment follows the one before.
  int x = -1;
};

struct LayoutLine {
  std::vector<LineSegment> segments;
};

struct LaidOutLink {
  uint16_t target = 0;
  int firstLine = 0;  // the line where the link begins
};

struct PanelLayout {
  int width = 0;
  std::vector<LayoutLine> lines;
  std::vector<LaidOutLink> links;
};

// width is at least 1; no line of the result is wider. Without a measure, widths count
// characters; with one, they are pixels in its font.
PanelLayout layoutPanel(const HelpPanel& panel, int width, const TextMeasure* measure = nullptr);

// The link shown at a column of a line, or -1.
int linkAt(const PanelLayout& layout, int line, int column);

}  // namespace pm::help
