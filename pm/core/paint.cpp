// paint.cpp: composing the screen and the painter of WinBeginPaint. The whole screen is
// composed back to front whenever the program is about to wait for input: the desktop, then
// each top-level window and its children in z-order, each asked to paint by WM_PAINT; the
// backend then sends the terminal only the cells that changed.
#include <map>

#include "pm/core/core_state.h"
#include "pm/core/painter.h"

using namespace pm::core;

namespace {

using pm::Role;

// What a window may draw on: its cells, within each ancestor's and the screen; nothing when
// it or an ancestor is hidden.
CellRect clipOf(Window* w) {
  CellRect clip{0, 0, desktopColumns(), desktopRows()};
  for (Window* a = w; a && a != &state().desktop; a = a->parent) {
    if (!(a->style & WS_VISIBLE) || a == &state().objectRoot || !a->parent) return {};
    clip = intersect(clip, windowCells(a->handle));
  }
  return clip;
}

class CellPainter final : public pm::Painter {
 public:
  CellPainter(HWND hwnd, CellRect rect, CellRect clip) : hwnd_(hwnd), rect_(rect), clip_(clip) {}
  int width() const override { return rect_.width; }
  int height() const override { return rect_.height; }
  void put(int column, int row, char32_t ch, Role role, uint8_t flags) override {
    const int c = rect_.column + column, r = rect_.row + row;
    pm::CellGrid& grid = state().grid;
    if (!clip_.contains(c, r) || !grid.contains(c, r)) return;
    grid.at(c, r) = pm::Cell{printable(ch), role, flags};
  }
  void fill(int column, int row, int w, int h, char32_t ch, Role role, uint8_t flags) override {
    for (int r = row; r < row + h; ++r)
      for (int c = column; c < column + w; ++c) put(c, r, ch, role, flags);
  }
  int text(int column, int row, std::string_view cp437, Role role, uint8_t flags) override {
    int x = column;
    for (unsigned char b : cp437) put(x++, row, pm::cp437ToUnicode(b), role, flags);
    return x - column;
  }
  int mnemonicText(int column, int row, std::string_view cp437, Role role) override {
    int x = column;
    bool underlineNext = false, used = false;
    for (size_t i = 0; i < cp437.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(cp437[i]);
      if (b == '~') {
        if (i + 1 < cp437.size() && cp437[i + 1] == '~') {  // "~~" draws one "~"
          put(x++, row, U'~', role, 0);
          ++i;
        } else if (!used) {
          underlineNext = true;
        }
        continue;
      }
      put(x++, row, pm::cp437ToUnicode(b), role, underlineNext ? pm::kAttrUnderline : 0);
      if (underlineNext) used = true;
      underlineNext = false;
    }
    return x - column;
  }
  void box(int column, int row, int w, int h, Role role) override {
    if (w <= 0 || h <= 0) return;
    hline(column, row, w, role);
    hline(column, row + h - 1, w, role);
    vline(column, row, h, role);
    vline(column + w - 1, row, h, role);
    put(column, row, U'┌', role, 0);
    put(column + w - 1, row, U'┐', role, 0);
    put(column, row + h - 1, U'└', role, 0);
    put(column + w - 1, row + h - 1, U'┘', role, 0);
  }
  void hline(int column, int row, int w, Role role) override { fill(column, row, w, 1, U'─', role, 0); }
  void vline(int column, int row, int h, Role role) override { fill(column, row, 1, h, U'│', role, 0); }
  void shade(int column, int row, int w, int h) override {
    pm::CellGrid& grid = state().grid;
    for (int r = rect_.row + row; r < rect_.row + row + h; ++r)
      for (int c = rect_.column + column; c < rect_.column + column + w; ++c)
        if (clip_.contains(c, r) && grid.contains(c, r)) grid.at(c, r).flags |= pm::kAttrDim;
  }
  void setCaret(int column, int row) override {
    const int c = rect_.column + column, r = rect_.row + row;
    Core& core = state();
    core.caretWindow = hwnd_;
    core.caretColumn = clip_.contains(c, r) ? c : -1;
    core.caretRow = clip_.contains(c, r) ? r : -1;
  }

 private:
  // A cell shows a glyph, never a control character.
  static char32_t printable(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return pm::cp437ToUnicode(static_cast<unsigned char>(ch));
    return ch;
  }
  HWND hwnd_;
  CellRect rect_;
  CellRect clip_;
};

std::map<HPS, std::unique_ptr<CellPainter>>& painters() {
  static std::map<HPS, std::unique_ptr<CellPainter>> table;
  return table;
}
HPS nextHps = 1;

void paintWindow(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w->destroying || !(w->style & WS_VISIBLE)) return;
  Window* parent = w->parent;
  if (parent && parent != &state().desktop && w->id == FID_CLIENT && isOfFrameClass(parent->handle)) {
    // The frame erases its client's background when the client answers TRUE.
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    RECTL rcl{0, 0, w->cx, w->cy};
    if (send(w, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&rcl))) {
      if (pm::Painter* p = pm::painterFromHps(hps)) p->fill(0, 0, p->width(), p->height(), U' ', Role::Window);
    }
    WinEndPaint(hps);
    if (!(w = lookup(hwnd))) return;
  }
  send(w, WM_PAINT, MPVOID, MPVOID);
  if (!(w = lookup(hwnd))) return;
  std::vector<HWND> children;
  for (Window* child : w->children) children.push_back(child->handle);
  for (HWND child : children) paintWindow(child);
}

}  // namespace

namespace pm {
Painter* painterFromHps(HPS hps) {
  auto it = painters().find(hps);
  return it == painters().end() ? nullptr : it->second.get();
}
}  // namespace pm

namespace pm::core {

void requestRedraw(bool full) {
  if (full) state().fullRedraw = true;
}

void composeAndPresent() {
  Core& c = state();
  if (!c.backend || c.composing) return;
  c.composing = true;
  const int columns = c.backend->columns(), rows = c.backend->rows();
  if (c.grid.columns() != columns || c.grid.rows() != rows) c.grid.resize(columns, rows);
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < columns; ++col) c.grid.at(col, r) = Cell{U' ', Role::Desktop, 0};
  c.caretWindow = 0;
  c.caretColumn = c.caretRow = -1;
  std::vector<HWND> tops;
  for (Window* w : c.desktop.children) tops.push_back(w->handle);
  for (HWND h : tops) paintWindow(h);
  c.composing = false;
  Caret caret;
  if (c.caretWindow && c.caretWindow == c.focus && c.caretColumn >= 0) {
    caret.visible = true;
    caret.column = c.caretColumn;
    caret.row = c.caretRow;
  }
  if (c.fullRedraw) {
    c.backend->forgetScreen();
    c.fullRedraw = false;
  }
  c.backend->present(c.grid, caret);
}

}  // namespace pm::core

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  Window* w = lookup(hwnd);
  if (!w || w == &state().desktop) return 0;
  const HPS hps = nextHps++;
  if (nextHps == 0) nextHps = 1;
  painters()[hps] = std::make_unique<CellPainter>(hwnd, windowCells(hwnd), clipOf(w));
  if (prclPaint) *prclPaint = RECTL{0, 0, w->cx, w->cy};
  return hps;
}

BOOL WinEndPaint(HPS hps) { return painters().erase(hps) ? TRUE : FALSE; }

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
  // The whole screen is composed again before the next wait for input; nothing to mark.
  return lookup(hwnd) ? TRUE : FALSE;
}

BOOL WinUpdateWindow(HWND hwnd) {
  if (!lookup(hwnd)) return FALSE;
  composeAndPresent();
  return TRUE;
}

namespace pm::core {
void forgetPainters() { painters().clear(); }
}  // namespace pm::core
