// pixel_paint.cpp: painting by damage on a pixel surface. Each top-level window keeps its own
// damage as rects (logical pixels within it); before the program waits for input, only those
// rects are composed again, each cleared and painted back to front by the windows over it
// (a class's registered pixel paint function, or WM_PAINT), into the window's own surface,
// which goes to the backend with the rects. The backend is kept told what the top-level
// windows are (syncTopLevel) before it is handed a surface. A top-level window that only moves
// or restacks is not repainted: the window server shows its surface elsewhere.
#include <map>

#include "pm/core/core_state.h"
#include "pm/core/painter.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/pixel_paint_registry.h"
#include "pm/core/utf8.h"

using namespace pm::core;
using pm::PixelRect;

namespace {

// More rects than this in one window are composed as their bounding rect.
constexpr size_t kMaxDamageRects = 8;

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

bool overlapOrTouch(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
         b.y <= a.y + a.height;
}

// The child of the desktop a window lies in; nullptr for the desktop, the object window and
// what lies under it.
Window* topOf(Window* w) {
  Core& c = state();
  for (; w && w->parent; w = w->parent)
    if (w->parent == &c.desktop) return w;
  return nullptr;
}

// What a window may draw on within its top-level window: its rect within each ancestor's;
// nothing when it or an ancestor is hidden.
PixelRect pixelClipOf(Window* w) {
  Core& c = state();
  PixelRect clip = rectInTopLevel(w->handle);
  for (Window* a = w; a && a != &c.desktop; a = a->parent) {
    if (!(a->style & WS_VISIBLE) || a == &c.objectRoot || !a->parent) return {};
    clip = commonRect(clip, rectInTopLevel(a->handle));
  }
  return clip;
}

void addPixelDamage(Window* top, PixelRect r) {
  r = commonRect(r, PixelRect{0, 0, static_cast<int>(top->cx), static_cast<int>(top->cy)});
  if (r.empty()) return;
  std::vector<PixelRect>& list = top->pixelDamage;
  // Rects that overlap or touch the new one are merged into it, so the list stays short.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (overlapOrTouch(*it, r)) {
        r = unite(r, *it);
        list.erase(it);
        merged = true;
        break;
      }
  }
  list.push_back(r);
  if (list.size() > kMaxDamageRects) {
    PixelRect all = list.front();
    for (const PixelRect& each : list) all = unite(all, each);
    list.assign(1, all);
  }
  state().damaged = true;
}

// The damage rect being composed, for the painters of WinBeginPaint.
PixelRect composingRect;
std::map<HPS, pm::PixelPainter*> pixelPainters;

void paintPixels(HWND hwnd, const PixelRect& damage, PixelComposer& composer) {
  Window* w = lookup(hwnd);
  if (!w || w->destroying || !(w->style & WS_VISIBLE)) return;
  const PixelRect clip = commonRect(pixelClipOf(w), damage);
  if (clip.empty()) return;  // its children lie within it
  Window* parent = w->parent;
  if (parent && parent != &state().desktop && w->id == FID_CLIENT &&
      isOfFrameClass(parent->handle)) {
    // The frame erases its client's background when the client answers TRUE.
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    RECTL rcl{0, 0, w->cx, w->cy};
    if (send(w, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&rcl)))
      if (pm::PixelPainter* painter = pixelPainterFromHps(hps)) composer.eraseBackground(*painter);
    WinEndPaint(hps);
    if (!(w = lookup(hwnd))) return;
  }
  if (PixelPaintFunction paint = pixelPaintOf(classNameOf(hwnd))) {
    paint(hwnd, composer.painter(hwnd, rectInTopLevel(hwnd), clip));
  } else {
    send(w, WM_PAINT, MPVOID, MPVOID);
  }
  if (!(w = lookup(hwnd))) return;
  std::vector<HWND> children;
  for (Window* child : w->children) children.push_back(child->handle);
  for (HWND child : children) paintPixels(child, damage, composer);
}

// Composes the given rects of a top-level window (all of it when its surface is new).
void composeTopLevel(Window* top, std::vector<PixelRect> damage, bool fresh,
                     PixelComposer& composer) {
  const HWND handle = top->handle;
  const PixelRect whole{0, 0, static_cast<int>(top->cx), static_cast<int>(top->cy)};
  if (composer.begin(handle, whole.width, whole.height, fresh)) damage.assign(1, whole);
  for (const PixelRect& rect : damage) {
    composingRect = rect;
    composer.clear(rect);
    paintPixels(handle, rect, composer);
  }
  composingRect = {};
  composer.end(damage);
}

pm::TopLevelInfo infoOf(const Window* w) {
  pm::TopLevelInfo info;
  info.id = static_cast<uint32_t>(w->handle);
  info.kind = w->topLevelKind;
  if (info.kind == pm::TopLevelKind::Other) {
    if (isOfFrameClass(w->handle)) info.kind = pm::TopLevelKind::Frame;
    else if (classNameOf(w->handle) == WC_MENU) info.kind = pm::TopLevelKind::Menu;
  }
  const HWND owner = w->owner ? topLevelOf(w->owner) : 0;
  info.owner = owner == w->handle ? 0 : static_cast<uint32_t>(owner);
  info.rect = {static_cast<int>(w->x), static_cast<int>(w->y), static_cast<int>(w->cx),
               static_cast<int>(w->cy)};
  info.visible = (w->style & WS_VISIBLE) != 0;
  info.modal = w->modal;
  info.movable = info.kind != pm::TopLevelKind::Menu && isOfFrameClass(w->handle) && !w->fixedPlace;
  info.sizable = (w->style & FS_SIZEBORDER) != 0;
  info.minimized = info.kind == pm::TopLevelKind::Frame && (w->style & WS_MINIMIZED) != 0;
  for (unsigned char byte : w->text) pm::appendUtf8(info.title, pm::cp437ToUnicode(byte));
  return info;
}

// Tells the backend what changed among the top-level windows since the last frame.
void syncTopLevels(pm::Backend& backend, PixelComposer& composer) {
  Core& c = state();
  std::vector<uint32_t> order;
  std::map<HWND, bool> present;
  for (Window* w : c.desktop.children) {
    order.push_back(static_cast<uint32_t>(w->handle));
    present[w->handle] = true;
    pm::TopLevelInfo info = infoOf(w);
    auto it = c.shownTopLevels.find(w->handle);
    if (it != c.shownTopLevels.end() && it->second == info) continue;
    backend.syncTopLevel(info);
    c.shownTopLevels[w->handle] = std::move(info);
  }
  for (auto it = c.shownTopLevels.begin(); it != c.shownTopLevels.end();) {
    if (present.count(it->first)) {
      ++it;
      continue;
    }
    backend.destroyTopLevel(static_cast<uint32_t>(it->first));
    composer.forget(it->first);
    it = c.shownTopLevels.erase(it);
  }
  if (order != c.shownStack) {
    backend.restack(order);
    c.shownStack = std::move(order);
  }
}

}  // namespace

namespace pm::core {

void setTopLevelKind(HWND hwnd, TopLevelKind kind) {
  if (Window* w = lookup(hwnd)) w->topLevelKind = kind;
}

void setTopLevelMovable(HWND hwnd, bool movable) {
  if (Window* w = lookup(hwnd)) w->fixedPlace = !movable;
}

void setTopLevelModal(HWND hwnd, bool modal) {
  if (Window* w = lookup(hwnd)) w->modal = modal;
}

PixelRect rectInTopLevel(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w == &state().desktop) return {};
  // PM's y runs upward from each parent's lower left; the surface's downward from the top.
  LONG x = 0, y = 0;
  Window* top = w;
  for (; top->parent && top->parent != &state().desktop && top->parent != &state().objectRoot;
       top = top->parent) {
    x += top->x;
    y += top->y;
  }
  return {static_cast<int>(x), static_cast<int>(top->cy - (y + w->cy)), static_cast<int>(w->cx),
          static_cast<int>(w->cy)};
}

void damageWindowPixels(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w) return;
  if (w == &state().desktop) {
    damageEveryTopLevel();
    return;
  }
  if (Window* top = topOf(w)) addPixelDamage(top, pixelClipOf(w));
}

void damageEveryTopLevel() {
  for (Window* top : state().desktop.children)
    addPixelDamage(top, PixelRect{0, 0, static_cast<int>(top->cx), static_cast<int>(top->cy)});
}

void damageWindowRectPixels(HWND hwnd, const RECTL& rect) {
  Window* w = lookup(hwnd);
  Window* top = w ? topOf(w) : nullptr;
  if (!top) return;
  const PixelRect at = rectInTopLevel(hwnd);
  const PixelRect r{at.x + static_cast<int>(rect.xLeft), at.y + static_cast<int>(w->cy - rect.yTop),
                    static_cast<int>(rect.xRight - rect.xLeft),
                    static_cast<int>(rect.yTop - rect.yBottom)};
  addPixelDamage(top, commonRect(r, pixelClipOf(w)));
}

void composeAndPresentPixels() {
  Core& c = state();
  PixelComposer* composer = pixelComposer();
  if (!c.backend || !composer || c.composing) return;
  syncTopLevels(*c.backend, *composer);
  c.damaged = false;
  c.composing = true;
  std::vector<HWND> tops;
  for (Window* w : c.desktop.children) tops.push_back(w->handle);
  for (HWND handle : tops) {
    Window* top = lookup(handle);
    if (!top || top->pixelDamage.empty()) continue;
    std::vector<PixelRect> damage;
    damage.swap(top->pixelDamage);
    // A hidden window's surface waits: it is damaged whole when it is shown.
    if (top->style & WS_VISIBLE) composeTopLevel(top, std::move(damage), false, *composer);
  }
  c.composing = false;
}

void composeEveryTopLevelFresh(SurfaceCheck check, void* context) {
  Core& c = state();
  PixelComposer* composer = pixelComposer();
  if (!composer || c.composing) return;
  // What is damaged now stays damaged: the fresh composition only looks.
  std::map<HWND, std::vector<PixelRect>> kept;
  for (Window* w : c.desktop.children) kept[w->handle] = w->pixelDamage;
  const bool damaged = c.damaged;
  c.composing = c.composingFresh = true;
  std::vector<HWND> tops;
  for (Window* w : c.desktop.children)
    if (w->style & WS_VISIBLE) tops.push_back(w->handle);
  for (HWND handle : tops) {
    Window* top = lookup(handle);
    if (!top) continue;
    const PixelRect whole{0, 0, static_cast<int>(top->cx), static_cast<int>(top->cy)};
    composeTopLevel(top, {whole}, true, *composer);
    if (const PixelSurface* own = composer->surfaceOf(handle))
      check(handle, *own, composer->freshSurface(), context);
  }
  c.composing = c.composingFresh = false;
  for (Window* w : c.desktop.children) {
    auto it = kept.find(w->handle);
    w->pixelDamage = it == kept.end() ? std::vector<PixelRect>{} : it->second;
  }
  c.damaged = damaged;
}

void bindPixelPainter(HPS hps, HWND hwnd) {
  PixelComposer* composer = pixelComposer();
  Window* w = lookup(hwnd);
  if (!composer || !w || !state().composing) return;
  const PixelRect clip = commonRect(pixelClipOf(w), composingRect);
  pixelPainters[hps] = &composer->painter(hwnd, rectInTopLevel(hwnd), clip);
}

void unbindPixelPainter(HPS hps) { pixelPainters.erase(hps); }

PixelPainter* pixelPainterFromHps(HPS hps) {
  auto it = pixelPainters.find(hps);
  return it == pixelPainters.end() ? nullptr : it->second;
}

}  // namespace pm::core
