// help_look.cpp: the pixel look of the help window's client: the panel's title above an etched
// rule, its text wrapped in the font, links in the link colour and underlined (the selected
// one in the selection colours), a slim scroll bar at the right when the panel is longer than
// the window, and the keys line at the bottom.
#include <algorithm>
#include <string>

#include "pm/core/pixel_paint_registry.h"
#include "pm/help/help_window.h"
#include "pm/pixel_look/look.h"

namespace pm::look {
namespace {

using help::HelpPixelGeometry;

void scrollBar(PixelPainter& painter, const HelpPixelGeometry& g, int top, int last) {
  const int x = g.scrollBarX();
  const int height = g.textRows * g.line;
  painter.fillRect(x, g.textTop, HelpPixelGeometry::kScrollBar, height, PixelColour::ButtonFace);
  sunkenBevel(painter, x, g.textTop, HelpPixelGeometry::kScrollBar, height);
  int thumbTop = 0, thumbHeight = 0;
  g.thumb(top, last, &thumbTop, &thumbHeight);
  painter.fillRect(x + 2, thumbTop, HelpPixelGeometry::kScrollBar - 4, thumbHeight,
                   PixelColour::ButtonFace);
  raisedBevel(painter, x + 2, thumbTop, HelpPixelGeometry::kScrollBar - 4, thumbHeight);
}

void paintHelpClient(HWND hwnd, PixelPainter& painter) {
  help::HelpWindow* w = help::openHelpWindow();
  const TextMeasure* measure = core::textMeasure();
  painter.fillRect(0, 0, painter.width(), painter.height(), PixelColour::HelpBackground);
  if (!w || w->client != hwnd || !w->page.panel || !measure) return;
  const HelpPixelGeometry g = HelpPixelGeometry::of(hwnd, *measure);
  const help::PanelLayout& layout = help::layoutOf(*w);
  const int pad = HelpPixelGeometry::kPad;

  std::string title = w->page.panel->title;
  if (w->showPanelIds) title = "[" + std::to_string(w->page.panel->id) + "] " + title;
  painter.text(pad, pad, title, PixelColour::HelpText);
  etchedHline(painter, 0, g.textTop - pad / 2 - 2, g.width);

  painter.setClip(pad, g.textTop, g.textWidth, g.textRows * g.line);
  for (int row = 0; row < g.textRows; ++row) {
    const int index = w->page.top + row;
    if (index >= static_cast<int>(layout.lines.size())) break;
    const int top = g.textTop + row * g.line;
    int x = pad;
    for (const help::LineSegment& segment : layout.lines[static_cast<size_t>(index)].segments) {
      if (segment.x >= 0) x = pad + segment.x;
      const int width = painter.textWidth(segment.text);
      PixelColour colour = PixelColour::HelpText;
      if (segment.link >= 0) {
        const bool selected = segment.link == w->page.selected;
        if (selected) painter.fillRect(x, top, width, g.line, PixelColour::HelpLinkFocus);
        colour = selected ? PixelColour::HelpLinkFocusText : PixelColour::HelpLink;
        painter.hline(x, top + painter.metrics().ascent + 2, width, colour);
      }
      x += painter.text(x, top, segment.text, colour);
    }
  }
  painter.resetClip();

  const int last = help::maxTop(*w);
  if (last > 0 && g.textRows >= 2) scrollBar(painter, g, w->page.top, last);

  etchedHline(painter, 0, g.keysTop - pad / 2 - 1, g.width);
  painter.setClip(0, g.keysTop, g.width, g.line);
  painter.text(pad, g.keysTop, help::kKeysLine, PixelColour::HelpText);
  painter.resetClip();
}

const bool registered = [] {
  core::registerPixelPaint(help::kPanelClass, paintHelpClient);
  return true;
}();

}  // namespace
}  // namespace pm::look
