// help_layout.h: a help panel laid out for a width: paragraphs wrapped at blanks, verbatim
// lines kept and cut where they are wider, links numbered in reading order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pm/help/help_library.h"

namespace pm::help {

struct LineSegment {
  std::string text;  // code page 437
  int link = -1;     // index into PanelLayout::links, or -1 for plain text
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

// width is at least 1; no line of the result is wider.
PanelLayout layoutPanel(const HelpPanel& panel, int width);

// The link shown at a column of a line, or -1.
int linkAt(const PanelLayout& layout, int line, int column);

}  // namespace pm::help
