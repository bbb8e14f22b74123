// help_window.h: the help window's state, for its class procedure (help_window.cpp) and its
// pixel look, which reads what to show from here.
#pragma once

#include <string_view>
#include <vector>

#include "pm/core/text_measure.h"
#include "pm/help/help_internal.h"
#include "pm/help/help_layout.h"

namespace pm::help {

// The class of the help window's client.
inline constexpr char kPanelClass[] = "#HelpPanel";

inline constexpr std::string_view kKeysLine =
    "Esc=Close  Tab=Link  Enter=Follow  Backspace=Back  F1=Help";

struct HelpWindow {
  HWND instance = NULLHANDLE;
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
  bool showPanelIds = false;
  HelpPage page;
  std::vector<HelpPage> history;
  PanelLayout layout;
  bool layoutValid = false;
  bool layoutInPixels = false;
  bool done = false;
};

// The open help window, or nullptr.
HelpWindow* openHelpWindow();
// The page laid out for the window's width (characters, or pixels on a pixel surface).
const PanelLayout& layoutOf(HelpWindow& w);
// The last first line a scroll can show.
int maxTop(HelpWindow& w);

// The client's parts in pixels: the title line, the text rows, the scroll bar at the right,
// the keys line at the bottom.
struct HelpPixelGeometry {
  static constexpr int kPad = 8;
  static constexpr int kScrollBar = 12;
  int width = 0;
  int height = 0;
  int line = 0;       // a text row's height
  int textTop = 0;    // the first text row's top
  int keysTop = 0;    // the keys line's top
  int textWidth = 0;  // pixels a line may take
  int textRows = 0;
  static HelpPixelGeometry of(HWND client, const TextMeasure& measure);
  // The scroll bar's x, and its thumb's top and height for a view from line top of last + 1
  // first lines: as long as the share of the panel in view, where the view is.
  int scrollBarX() const { return width - kPad - kScrollBar; }
  void thumb(int top, int last, int* thumbTop, int* thumbHeight) const;
};

}  // namespace pm::help
