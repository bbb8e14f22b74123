// help_window.cpp: the help window, a top-level frame that shows one panel at a time: its
// title, its text wrapped to the window, a scroll bar and a line of keys. It scrolls by keys
// and the mouse, follows links (Tab, Enter, a click), goes back, and closes with Esc. It runs
// in the modal loop, so it works while a modal dialog is up.
// PM's help window is modeless; here it is modal, since one thread runs the dialog loops and
// the window that asked for help waits until help is closed.
#include <algorithm>
#include <vector>

#include "pm/core/modal_loop.h"
#include "pm/core/painter.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "pm/help/help_internal.h"
#include "pm/help/help_layout.h"
#include "pm/help/help_window.h"

namespace pm::help {
namespace {

constexpr uint16_t kUsingHelpPanel = 1;

constexpr char kUsingHelpSource[] =
    ":help-library 1\n"
    ":panel 1 Using help\n"
    "The help window shows one panel of help at a time: its title on the first line, its text "
    "below. The bar at the right edge shows which part of a long panel you see.\n"
    "\n"
    " Up, Down         scroll one line\n"
    " PgUp, PgDn       scroll one page\n"
    " Home, End        go to the top or the end of the panel\n"
    " Tab, Shift+Tab   select the next or the previous link\n"
    " Enter            follow the selected link\n"
    " Backspace        back to the panel shown before (Alt+Left too)\n"
    " F1               this panel\n"
    " Esc              close help\n"
    "\n"
    "Links to other panels are highlighted. Click a link to follow it. Click the arrows at the "
    "ends of the bar to scroll a line, or the bar above or below its marker to scroll a page.\n"
    "\n"
    "While help is open, the window you were in waits. When you close help you are back in "
    "it, where you were.\n"
    ":end\n";

HelpWindow* openWindow = nullptr;  // at most one help window is open

// Ends the window's modal loop; the empty message wakes the loop when the request came from
// outside it (a key taken before dispatch, such as Alt+F4, or the instance going away).
void finish(HelpWindow& w) {
  w.done = true;
  WinPostMsg(w.client, WM_NULL, MPVOID, MPVOID);
}

// The client's size in cells and the text area inside it: title row, rule, text rows, keys
// row; text from column 1, the scroll bar in the last column. On a pixel surface the same
// parts measured in pixels (HelpPixelGeometry).
struct Geometry {
  int columns = 0;
  int rows = 0;
  int textWidth() const { return std::max(columns - 3, 1); }
  int textRows() const { return std::max(rows - 3, 1); }
  static constexpr int kTextTop = 2;
};

Geometry geometryOf(HWND client) {
  RECTL rect{};
  WinQueryWindowRect(client, &rect);
  return Geometry{static_cast<int>(rect.xRight / kCellWidth),
                  static_cast<int>(rect.yTop / kCellHeight)};
}

// What scrolling counts: the text's width (characters or pixels) and its rows.
int textWidthOf(HelpWindow& w) {
  if (const TextMeasure* measure = core::textMeasure())
    return HelpPixelGeometry::of(w.client, *measure).textWidth;
  return geometryOf(w.client).textWidth();
}
int textRowsOf(HelpWindow& w) {
  if (const TextMeasure* measure = core::textMeasure())
    return HelpPixelGeometry::of(w.client, *measure).textRows;
  return geometryOf(w.client).textRows();
}

}  // namespace

HelpPixelGeometry HelpPixelGeometry::of(HWND client, const TextMeasure& measure) {
  RECTL rect{};
  WinQueryWindowRect(client, &rect);
  HelpPixelGeometry g;
  g.width = static_cast<int>(rect.xRight);
  g.height = static_cast<int>(rect.yTop);
  g.line = measure.metrics().height;
  g.textTop = g.line + 2 * kPad + 2;
  g.keysTop = g.height - g.line - kPad;
  g.textWidth = std::max(g.width - 3 * kPad - kScrollBar, 1);
  g.textRows = std::max((g.keysTop - kPad - g.textTop) / std::max(g.line, 1), 1);
  return g;
}

void HelpPixelGeometry::thumb(int top, int last, int* thumbTop, int* thumbHeight) const {
  const int track = textRows * line - 4;
  const int lines = last + textRows;
  *thumbHeight = std::clamp(track * textRows / std::max(lines, 1), 12, std::max(track, 12));
  *thumbTop = textTop + 2 + (last > 0 ? (track - *thumbHeight) * top / last : 0);
}

HelpWindow* openHelpWindow() { return openWindow; }

const PanelLayout& layoutOf(HelpWindow& w) {
  const int width = textWidthOf(w);
  const TextMeasure* measure = core::textMeasure();
  if (!w.layoutValid || w.layout.width != width || w.layoutInPixels != (measure != nullptr)) {
    w.layout = layoutPanel(*w.page.panel, width, measure);
    w.layoutValid = true;
    w.layoutInPixels = measure != nullptr;
  }
  return w.layout;
}

int maxTop(HelpWindow& w) {
  const int lines = static_cast<int>(layoutOf(w).lines.size());
  return std::max(lines - textRowsOf(w), 0);
}

namespace {

void scrollTo(HelpWindow& w, int top) {
  top = std::clamp(top, 0, maxTop(w));
  if (top != w.page.top) {
    w.page.top = top;
    WinInvalidateRect(w.client, nullptr, FALSE);
  }
}

void showPage(HelpWindow& w, HelpPage page, bool remember) {
  if (remember) w.history.push_back(w.page);
  w.page = std::move(page);
  w.layoutValid = false;
  scrollTo(w, w.page.top);
  WinInvalidateRect(w.client, nullptr, FALSE);
}

void follow(HelpWindow& w, int link) {
  const auto& links = layoutOf(w).links;
  if (link < 0 || link >= static_cast<int>(links.size())) return;
  // The reader refuses a library whose links lead nowhere, so the panel is there.
  if (const HelpPanel* target = w.page.library->find(links[link].target))
    showPage(w, HelpPage{w.page.library, target, 0, -1}, true);
}

void goBack(HelpWindow& w) {
  if (w.history.empty()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  HelpPage previous = std::move(w.history.back());
  w.history.pop_back();
  showPage(w, std::move(previous), false);
}

// Tab: the next link after the selected one, or the first one in view when the selected one
// is out of view; Shift+Tab the same backwards. The view follows the link.
void selectLink(HelpWindow& w, bool forward) {
  const PanelLayout& layout = layoutOf(w);
  const int count = static_cast<int>(layout.links.size());
  if (count == 0) return;
  const int rows = textRowsOf(w);
  const auto inView = [&](int link) {
    const int line = layout.links[link].firstLine;
    return line >= w.page.top && line < w.page.top + rows;
  };
  int next = -1;
  if (w.page.selected >= 0 && inView(w.page.selected)) {
    next = (w.page.selected + (forward ? 1 : count - 1)) % count;
  } else {
    for (int i = 0; i < count && next < 0; ++i) {
      const int link = forward ? i : count - 1 - i;
      if (inView(link)) next = link;
    }
    if (next < 0) next = forward ? 0 : count - 1;
  }
  w.page.selected = next;
  const int line = layout.links[next].firstLine;
  if (line < w.page.top) scrollTo(w, line);
  else if (line >= w.page.top + rows) scrollTo(w, line - rows + 1);
  WinInvalidateRect(w.client, nullptr, FALSE);
}

void paint(HelpWindow& w) {
  RECTL update{};
  HPS hps = WinBeginPaint(w.client, NULLHANDLE, &update);
  Painter* painter = painterFromHps(hps);
  if (painter && w.page.panel) {
    const Geometry g = geometryOf(w.client);
    const PanelLayout& layout = layoutOf(w);
    painter->fill(0, 0, painter->width(), painter->height(), U' ', Role::HelpText);
    std::string title = w.page.panel->title;
    if (w.showPanelIds) title = "[" + std::to_string(w.page.panel->id) + "] " + title;
    painter->text(1, 0, title, Role::HelpText, kAttrBold);
    painter->hline(0, 1, g.columns, Role::HelpText);
    for (int row = 0; row < g.textRows(); ++row) {
      const int line = w.page.top + row;
      if (line >= static_cast<int>(layout.lines.size())) break;
      int column = 1;
      for (const LineSegment& segment : layout.lines[line].segments) {
        const Role role = segment.link < 0                  ? Role::HelpText
                          : segment.link == w.page.selected ? Role::HelpLinkFocus
                                                            : Role::HelpLink;
        column += painter->text(column, Geometry::kTextTop + row, segment.text, role);
      }
    }
    // The scroll bar: arrows at its ends, the marker where the view is.
    const int rows = g.textRows();
    const int last = maxTop(w);
    if (last > 0 && rows >= 3) {
      const int barColumn = g.columns - 1;
      painter->fill(barColumn, Geometry::kTextTop, 1, rows, U'\u2591', Role::HelpText);
      painter->put(barColumn, Geometry::kTextTop, U'\u25B2', Role::HelpText);
      painter->put(barColumn, Geometry::kTextTop + rows - 1, U'\u25BC', Role::HelpText);
      const int track = rows - 2;
      const int marker = track > 0 ? (w.page.top * (track - 1) + last / 2) / last : 0;
      if (track > 0)
        painter->put(barColumn, Geometry::kTextTop + 1 + marker, U'\u2588', Role::HelpText);
    }
    painter->text(1, g.rows - 1, kKeysLine, Role::HelpText);
  }
  WinEndPaint(hps);
}

bool key(HelpWindow& w, USHORT flags, USHORT vk) {
  if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP)) return false;
  const int page = textRowsOf(w);
  const bool shift = flags & KC_SHIFT;
  switch (vk) {
    case VK_UP: scrollTo(w, w.page.top - 1); return true;
    case VK_DOWN: scrollTo(w, w.page.top + 1); return true;
    case VK_PAGEUP: scrollTo(w, w.page.top - page); return true;
    case VK_PAGEDOWN: scrollTo(w, w.page.top + page); return true;
    case VK_HOME: scrollTo(w, 0); return true;
    case VK_END: scrollTo(w, maxTop(w)); return true;
    case VK_TAB: selectLink(w, !shift); return true;
    case VK_BACKTAB: selectLink(w, false); return true;
    case VK_ENTER:
    case VK_NEWLINE: follow(w, w.page.selected); return true;
    case VK_BACKSPACE: goBack(w); return true;
    case VK_LEFT:
      if (!(flags & KC_ALT)) return false;
      goBack(w);
      return true;
    case VK_ESC: finish(w); return true;
    default: return false;
  }
}

// A click on a pixel surface: on the scroll bar a page towards it from the thumb, on a link
// the link followed.
void clickPixels(HelpWindow& w, MPARAM mp1, const TextMeasure& measure) {
  const HelpPixelGeometry g = HelpPixelGeometry::of(w.client, measure);
  const int x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const int y = g.height - 1 - static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (y < g.textTop || y >= g.textTop + g.textRows * g.line) return;
  const int last = maxTop(w);
  if (x >= g.scrollBarX() && last > 0) {
    int thumbTop = 0, thumbHeight = 0;
    g.thumb(w.page.top, last, &thumbTop, &thumbHeight);
    if (y < thumbTop) scrollTo(w, w.page.top - g.textRows);
    else if (y >= thumbTop + thumbHeight) scrollTo(w, w.page.top + g.textRows);
    return;
  }
  const PanelLayout& layout = layoutOf(w);
  const int index = w.page.top + (y - g.textTop) / g.line;
  if (index >= static_cast<int>(layout.lines.size())) return;
  int left = HelpPixelGeometry::kPad;
  for (const LineSegment& segment : layout.lines[static_cast<size_t>(index)].segments) {
    if (segment.x >= 0) left = HelpPixelGeometry::kPad + segment.x;
    const int right = left + measure.textWidth(segment.text);
    if (x >= left && x < right && segment.link >= 0) {
      w.page.selected = segment.link;
      follow(w, segment.link);
      return;
    }
    left = right;
  }
}

void click(HelpWindow& w, MPARAM mp1) {
  if (const TextMeasure* measure = core::textMeasure()) {
    clickPixels(w, mp1, *measure);
    return;
  }
  const Geometry g = geometryOf(w.client);
  const core::CellOffset at = core::cellOfMouse(w.client, mp1);
  const int column = at.column;
  const int row = at.row;
  const int textRow = row - Geometry::kTextTop;
  if (textRow < 0 || textRow >= g.textRows()) return;
  const int rows = g.textRows();
  if (column == g.columns - 1 && maxTop(w) > 0 && rows >= 3) {
    if (textRow == 0) scrollTo(w, w.page.top - 1);
    else if (textRow == rows - 1) scrollTo(w, w.page.top + 1);
    else {
      const int last = maxTop(w);
      const int marker = (w.page.top * (rows - 3) + last / 2) / last;
      if (textRow - 1 != marker) scrollTo(w, w.page.top + (textRow - 1 < marker ? -rows : rows));
    }
    return;
  }
  const int link = linkAt(layoutOf(w), w.page.top + textRow, column - 1);
  if (link >= 0) {
    w.page.selected = link;
    follow(w, link);
  }
}

MRESULT EXPENTRY panelWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpWindow* w = openWindow;
  if (!w || (w->client && w->client != hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      if (!w->client) break;
      paint(*w);
      return 0;
    case WM_ERASEBACKGROUND: return MRFROMLONG(FALSE);  // the client paints every cell itself
    case WM_SIZE:
      if (w->client) scrollTo(*w, w->page.top);
      return 0;
    case WM_CHAR:
      if (key(*w, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
      break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      WinSetFocus(HWND_DESKTOP, hwnd);
      click(*w, mp1);
      return MRFROMLONG(TRUE);
    case WM_CLOSE: finish(*w); return 0;
    default: break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Centred, 76 columns by 20 rows at most, two cells from each edge of a smaller desktop.
void placeWindow(HWND frame) {
  if (core::textMeasure()) {
    // In pixels: 640 by 440 at most, centred, 32 pixels from each edge of a smaller desktop.
    RECTL desk{};
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    const LONG width = std::clamp<LONG>(desk.xRight - 64, std::min<LONG>(desk.xRight, 200), 640);
    const LONG height = std::clamp<LONG>(desk.yTop - 64, std::min<LONG>(desk.yTop, 120), 440);
    WinSetWindowPos(frame, HWND_TOP, (desk.xRight - width) / 2, (desk.yTop - height) / 2, width,
                    height, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    return;
  }
  const LONG columns = core::desktopColumns(), rows = core::desktopRows();
  const LONG width = std::clamp<LONG>(columns - 4, std::min<LONG>(columns, 20), 76);
  const LONG height = std::clamp<LONG>(rows - 4, std::min<LONG>(rows, 8), 20);
  WinSetWindowPos(frame, HWND_TOP, (columns - width) / 2 * kCellWidth,
                  (rows - height) / 2 * kCellHeight, width * kCellWidth, height * kCellHeight,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

}  // namespace

HelpPage usingHelpPage() {
  static const std::shared_ptr<const HelpLibrary> library = [] {
    auto parsed = std::make_shared<HelpLibrary>();
    std::string error;
    parseHelpLibrary(kUsingHelpSource, *parsed, error);  // a constant; a test reads it
    return parsed;
  }();
  return HelpPage{library, library->find(kUsingHelpPanel), 0, -1};
}

bool isInHelpWindow(HWND hwnd) {
  if (!openWindow || !hwnd) return false;
  for (HWND w = hwnd; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
    if (w == openWindow->frame) return true;
  return false;
}

void closeHelpWindowOf(HWND instance) {
  if (openWindow && openWindow->instance == instance) finish(*openWindow);
}

bool showUsingHelpInOpenWindow() {
  if (!openWindow) return false;
  HelpPage page = usingHelpPage();
  if (openWindow->page.panel != page.panel) showPage(*openWindow, std::move(page), true);
  return true;
}

void showHelpPage(HWND instance, const std::string& title, bool showPanelIds, HelpPage page) {
  if (!page.panel) return;
  if (openWindow) {
    showPage(*openWindow, std::move(page), true);
    return;
  }
  const HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
  const HWND activeBefore = WinQueryActiveWindow(HWND_DESKTOP);
  HelpWindow window;
  window.instance = instance;
  window.showPanelIds = showPanelIds;
  window.page = std::move(page);
  openWindow = &window;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  window.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kPanelClass, title.c_str(), 0,
                                    NULLHANDLE, 0, &client);
  if (window.frame && client) {
    window.client = client;
    core::setTopLevelKind(window.frame, TopLevelKind::Help);  // a desktop's wheel scrolls it
    core::setCastsShadow(window.frame);
    placeWindow(window.frame);
    WinSetFocus(HWND_DESKTOP, client);
    runModalLoop(window.frame, activeBefore, window.done);
  }
  openWindow = nullptr;
  if (window.frame) WinDestroyWindow(window.frame);
  if (activeBefore && WinIsWindow(0, activeBefore)) WinSetActiveWindow(HWND_DESKTOP, activeBefore);
  if (focusBefore && WinIsWindow(0, focusBefore)) WinSetFocus(HWND_DESKTOP, focusBefore);
}

void registerHelpWindowClass(HAB hab) {
  WinRegisterClass(hab, kPanelClass, panelWindowProc, CS_SIZEREDRAW, 0);
}

}  // namespace pm::help
