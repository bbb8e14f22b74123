// paint.cpp: painting by damage, and the painter of WinBeginPaint. Whatever changes how a
// window looks damages the screen cells it covers (WinInvalidateRect, a window moved, shown,
// hidden, sized, restacked or destroyed). Before the program waits for input (unless more
// input is already waiting), only the damaged cells are composed again, back to front: the
// desktop, then each window that touches them and its children in z-order, each asked to paint
// by WM_PAINT with its painter clipped to the damage; the backend is then told which rows
// changed and sends only what differs.
#include <map>

#include "pm/core/core_state.h"
#include "pm/core/painter.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/text_measure.h"
#include "pm/core/units.h"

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

bool isEmpty(const CellRect& r) { return r.width <= 0 || r.height <= 0; }

// A shadow's two strips in screen cells, one cell off the window: the column right of it and
// the row below it. Empty for a window that casts none, is hidden or is minimized.
struct Shadow {
  CellRect right, below;
};
Shadow shadowOf(const Window* w) {
  if (!w->castsShadow || w->parent != &state().desktop || !(w->style & WS_VISIBLE) ||
      (w->style & WS_MINIMIZED) || w->destroying)
    return {};
  const CellRect r = windowCells(w->handle);
  if (isEmpty(r)) return {};
  return {CellRect{r.column + r.width, r.row + 1, 1, r.height},
          CellRect{r.column + 1, r.row + r.height, r.width, 1}};
}

// Whether a cell is part of the damage being composed (one span of columns per row).
bool damagedCell(int column, int row) {
  const std::vector<pm::RowChange>& rows = state().composingDamage;
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  const pm::RowChange& span = rows[static_cast<size_t>(row)];
  return column >= span.first && column < span.end;
}

class CellPainter final : public pm::Painter {
 public:
  // clip is what the window may draw on; draws reach the grid only in damaged cells of it.
  CellPainter(HWND hwnd, CellRect rect, CellRect clip) : hwnd_(hwnd), rect_(rect), clip_(clip) {}
  int width() const override { return rect_.width; }
  int height() const override { return rect_.height; }
  void put(int column, int row, char32_t ch, Role role, uint8_t flags) override {
    const int c = rect_.column + column, r = rect_.row + row;
    pm::CellGrid& grid = state().grid;
    if (!clip_.contains(c, r) || !grid.contains(c, r) || !damagedCell(c, r)) return;
    grid.at(c, r) = pm::Cell{printable(ch), role, flags};
  }
  // Only the damaged cells of the rectangle are visited, so a large window repainted for a
  // small change costs little.
  void fill(int column, int row, int w, int h, char32_t ch, Role role, uint8_t flags) override {
    const CellRect area = intersect(clip_, CellRect{rect_.column + column, rect_.row + row, w, h});
    if (isEmpty(area)) return;
    const pm::Cell cell{printable(ch), role, flags};
    pm::CellGrid& grid = state().grid;
    const std::vector<pm::RowChange>& damage = state().composingDamage;
    const int lastRow = std::min(area.row + area.height, grid.rows());
    for (int r = std::max(area.row, 0); r < lastRow; ++r) {
      if (r >= static_cast<int>(damage.size())) break;
      const pm::RowChange& span = damage[static_cast<size_t>(r)];
      const int first = std::max({area.column, span.first, 0});
      const int end = std::min({area.column + area.width, span.end, grid.columns()});
      for (int c = first; c < end; ++c) grid.at(c, r) = cell;
    }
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
  void hline(int column, int row, int w, Role role) override {
    fill(column, row, w, 1, U'─', role, 0);
  }
  void vline(int column, int row, int h, Role role) override {
    fill(column, row, 1, h, U'│', role, 0);
  }
  void shade(int column, int row, int w, int h) override {
    pm::CellGrid& grid = state().grid;
    for (int r = rect_.row + row; r < rect_.row + row + h; ++r)
      for (int c = rect_.column + column; c < rect_.column + column + w; ++c)
        if (clip_.contains(c, r) && grid.contains(c, r) && damagedCell(c, r))
          grid.at(c, r).flags |= pm::kAttrDim;
  }
  void setCaret(int column, int row) override {
    const int c = rect_.column + column, r = rect_.row + row;
    Window* w = lookup(hwnd_);
    if (!w || !clip_.contains(c, r)) return;
    w->caretColumn = c;
    w->caretRow = r;
  }

 private:
  // A cell shows a glyph, never a control character.
  static char32_t printable(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
      return pm::cp437ToUnicode(static_cast<unsigned char>(ch));
    return ch;
  }
  HWND hwnd_;
  CellRect rect_;
  CellRect clip_;
};

// Kept apart from the core's state, which WinInitialize resets: a test installs it first.
std::function<void()>& paintCheck() {
  static std::function<void()> check;
  return check;
}

std::map<HPS, std::unique_ptr<CellPainter>>& painters() {
  static std::map<HPS, std::unique_ptr<CellPainter>> table;
  return table;
}
HPS nextHps = 1;

// Dims the damaged cells of a strip: what lies there keeps its characters and roles.
void shadeCells(const CellRect& strip) {
  pm::CellGrid& grid = state().grid;
  const CellRect area = intersect(strip, CellRect{0, 0, grid.columns(), grid.rows()});
  for (int r = area.row; r < area.row + area.height; ++r)
    for (int c = area.column; c < area.column + area.width; ++c)
      if (damagedCell(c, r)) grid.at(c, r).flags |= pm::kAttrDim;
}

// Paints a window and its children where they touch the damage (damageBounds), then its shadow
// over what the windows below it painted.
void paintWindow(HWND hwnd, const CellRect& damageBounds) {
  Window* w = lookup(hwnd);
  if (!w || w->destroying || !(w->style & WS_VISIBLE)) return;
  // Its children lie within it: a window away from the damage is passed over with them.
  if (isEmpty(intersect(clipOf(w), damageBounds))) {
    const Shadow shadow = shadowOf(w);
    shadeCells(shadow.right);
    shadeCells(shadow.below);
    return;
  }
  Window* parent = w->parent;
  w->caretColumn = w->caretRow = -1;  // set again by this paint, if the window shows one
  if (parent && parent != &state().desktop && w->id == FID_CLIENT &&
      isOfFrameClass(parent->handle)) {
    // The frame erases its client's background when the client answers TRUE.
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    RECTL rcl{0, 0, w->cx, w->cy};
    if (send(w, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&rcl))) {
      if (pm::Painter* p = pm::painterFromHps(hps))
        p->fill(0, 0, p->width(), p->height(), U' ', Role::Window);
    }
    WinEndPaint(hps);
    if (!(w = lookup(hwnd))) return;
  }
  send(w, WM_PAINT, MPVOID, MPVOID);
  if (!(w = lookup(hwnd))) return;
  std::vector<HWND> children;
  for (Window* child : w->children) children.push_back(child->handle);
  for (HWND child : children) paintWindow(child, damageBounds);
  if ((w = lookup(hwnd))) {
    const Shadow shadow = shadowOf(w);
    shadeCells(shadow.right);
    shadeCells(shadow.below);
  }
}

// Adds a rectangle of screen cells to a damage list (one span per row).
void addDamage(std::vector<pm::RowChange>& damage, const CellRect& cells) {
  const CellRect r = intersect(cells, CellRect{0, 0, desktopColumns(), desktopRows()});
  if (isEmpty(r)) return;
  if (damage.size() < static_cast<size_t>(desktopRows()))
    damage.resize(static_cast<size_t>(desktopRows()));
  for (int row = r.row; row < r.row + r.height; ++row) {
    pm::RowChange& span = damage[static_cast<size_t>(row)];
    if (!span.any()) {
      span = {r.column, r.column + r.width};
    } else {
      span.first = std::min(span.first, r.column);
      span.end = std::max(span.end, r.column + r.width);
    }
  }
  state().damaged = true;
}

// Composes the damaged cells: cleared to the desktop, then painted by every window over them.
void composeDamage() {
  Core& c = state();
  c.composingDamage.swap(c.damage);
  c.damage.assign(c.composingDamage.size(), pm::RowChange{});
  c.damaged = false;
  int top = -1, bottom = 0, left = c.grid.columns(), right = 0;
  for (int r = 0; r < static_cast<int>(c.composingDamage.size()) && r < c.grid.rows(); ++r) {
    pm::RowChange& span = c.composingDamage[static_cast<size_t>(r)];
    span.end = std::min(span.end, c.grid.columns());
    if (!span.any()) continue;
    if (top < 0) top = r;
    bottom = r + 1;
    left = std::min(left, span.first);
    right = std::max(right, span.end);
    for (int col = span.first; col < span.end; ++col)
      c.grid.at(col, r) = pm::Cell{U' ', Role::Desktop, 0};
    c.grid.touch(r, span.first, span.end);
  }
  if (top >= 0) {
    const CellRect bounds{left, top, right - left, bottom - top};
    std::vector<HWND> tops;
    for (Window* w : c.desktop.children) tops.push_back(w->handle);
    for (HWND h : tops) paintWindow(h, bounds);
  }
  c.composingDamage.clear();
}

pm::Caret currentCaret() {
  Core& c = state();
  pm::Caret caret;
  Window* focus = lookup(c.focus);
  if (focus && focus->caretColumn >= 0 && isEffectivelyVisible(c.focus)) {
    caret.visible = true;
    caret.column = focus->caretColumn;
    caret.row = focus->caretRow;
  }
  return caret;
}

bool sameCaret(const pm::Caret& a, const pm::Caret& b) {
  return a.visible == b.visible && (!a.visible || (a.column == b.column && a.row == b.row));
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
  Core& c = state();
  if (pixelSurface()) {
    damageEveryTopLevel();
    return;
  }
  if (full) c.fullRedraw = true;
  addDamage(c.damage, CellRect{0, 0, desktopColumns(), desktopRows()});
}

void damageWindow(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w == &state().objectRoot) return;
  if (pixelSurface()) {
    damageWindowPixels(hwnd);
    return;
  }
  if (w == &state().desktop) {
    requestRedraw();
    return;
  }
  addDamage(state().damage, clipOf(w));
  const Shadow shadow = shadowOf(w);  // moved, hidden or gone: its shadow goes with it
  addDamage(state().damage, shadow.right);
  addDamage(state().damage, shadow.below);
}

void setCastsShadow(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w->parent != &state().desktop) return;
  w->castsShadow = true;
  damageWindow(hwnd);
}

void composeAndPresent() {
  Core& c = state();
  if (!c.backend || c.composing) return;
  if (pixelSurface()) {
    composeAndPresentPixels();
    if (paintCheck()) paintCheck()();
    if (c.beepPending) {
      c.beepPending = false;
      c.backend->beep();
    }
    return;
  }
  const int columns = c.backend->columns(), rows = c.backend->rows();
  if (c.grid.columns() != columns || c.grid.rows() != rows) {
    c.grid.resize(columns, rows);
    c.damage.clear();
    requestRedraw();
  }
  if (c.fullRedraw) requestRedraw();
  c.composing = true;
  if (c.damaged) composeDamage();
  c.composing = false;
  const pm::Caret caret = currentCaret();
  bool changed = c.fullRedraw || !sameCaret(caret, c.shownCaret);
  for (int r = 0; r < c.grid.rows() && !changed; ++r) changed = c.grid.changed(r).any();
  if (c.fullRedraw) {
    c.backend->forgetScreen();
    c.fullRedraw = false;
  }
  if (changed) {
    c.backend->present(c.grid, caret);
    c.grid.clearChanges();
    c.shownCaret = caret;
  }
  if (paintCheck()) paintCheck()();
  if (c.beepPending) {  // however many beeps came since the last frame, one is heard
    c.beepPending = false;
    c.backend->beep();
  }
}

void setPaintCheck(std::function<void()> check) { paintCheck() = std::move(check); }

void composeEverything(CellGrid& grid, pm::Caret& caret) {
  Core& c = state();
  if (!c.backend || c.composing) return;
  std::vector<pm::RowChange> damage;
  damage.swap(c.damage);
  const bool damaged = c.damaged;
  std::swap(grid, c.grid);
  c.grid.resize(c.backend->columns(), c.backend->rows());
  addDamage(c.damage, CellRect{0, 0, c.grid.columns(), c.grid.rows()});
  c.composing = true;
  composeDamage();
  c.composing = false;
  caret = currentCaret();
  std::swap(grid, c.grid);
  c.damage.swap(damage);
  c.damaged = damaged;
}

}  // namespace pm::core

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  Window* w = lookup(hwnd);
  if (!w || w == &state().desktop) return 0;
  const HPS hps = nextHps++;
  if (nextHps == 0) nextHps = 1;
  if (pixelSurface()) {  // a pixel painter during composition; otherwise it damages, as below
    if (state().composing) bindPixelPainter(hps, hwnd);
    else damageWindow(hwnd);
    if (prclPaint) *prclPaint = RECTL{0, 0, w->cx, w->cy};
    return hps;
  }
  // Outside composition nothing reaches the screen: the window is damaged instead, and draws
  // when the screen is next composed.
  CellRect clip = clipOf(w);
  if (!state().composing) {
    damageWindow(hwnd);
    clip = {};
  }
  painters()[hps] = std::make_unique<CellPainter>(hwnd, windowCells(hwnd), clip);
  if (prclPaint) *prclPaint = RECTL{0, 0, w->cx, w->cy};
  return hps;
}

BOOL WinEndPaint(HPS hps) {
  if (pixelSurface()) {
    unbindPixelPainter(hps);
    return hps ? TRUE : FALSE;
  }
  return painters().erase(hps) ? TRUE : FALSE;
}

// prcl is in the window's pixels; the cells it touches are damaged (the whole window without
// one). Children are always included: they lie within their parent's cells.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL) {
  Window* w = lookup(hwnd);
  if (!w) return FALSE;
  if (!prcl || w == &state().desktop) {
    damageWindow(hwnd);
    return TRUE;
  }
  if (pixelSurface()) {
    damageWindowRectPixels(hwnd, *prcl);
    return TRUE;
  }
  const CellRect cells = windowCells(hwnd);
  const auto column = [](LONG x) {
    return static_cast<int>(pm::detail::floorDiv(x, pm::kCellWidth));
  };
  const auto rowsUp = [](LONG y) {
    return static_cast<int>(pm::detail::floorDiv(y, pm::kCellHeight));
  };
  const int left = column(prcl->xLeft), right = column(prcl->xRight + pm::kCellWidth - 1);
  const int bottom = rowsUp(prcl->yBottom), top = rowsUp(prcl->yTop + pm::kCellHeight - 1);
  Core& c = state();
  CellRect inside{cells.column + left, cells.row + cells.height - top, right - left, top - bottom};
  addDamage(c.damage, intersect(inside, clipOf(w)));
  return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
  if (!lookup(hwnd)) return FALSE;
  composeAndPresent();
  return TRUE;
}

namespace pm::core {
void forgetPainters() { painters().clear(); }
}  // namespace pm::core
