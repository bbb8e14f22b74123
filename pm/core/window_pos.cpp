// window_pos.cpp: sizes, positions, z-order and visibility (WinSetWindowPos and friends),
// the mapping of windows to screen cells, keeping top-level windows on the desktop and fitting
// them to a desktop of a new size.
#include <algorithm>

#include "pm/core/core_state.h"
#include "pm/core/text_measure.h"
#include "pm/core/units.h"

using namespace pm::core;

namespace pm::core {

DesktopCells desktopCellsOf(const Window* w) {
  Core& c = state();
  if (w == &c.desktop || !w)
    return {0, 0, c.backend ? c.backend->columns() : 0, c.backend ? c.backend->rows() : 0};
  DesktopCells origin = w->parent ? desktopCellsOf(w->parent) : DesktopCells{};
  return {origin.left + cellEdgeX(w->x), origin.bottom + cellEdgeY(w->y),
          origin.left + cellEdgeX(w->x + w->cx), origin.bottom + cellEdgeY(w->y + w->cy)};
}

CellRect windowCells(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w) return {};
  const DesktopCells d = desktopCellsOf(w);
  const int rows = desktopRows();
  return {static_cast<int>(d.left), rows - static_cast<int>(d.top),
          static_cast<int>(std::max<LONG>(0, d.right - d.left)),
          static_cast<int>(std::max<LONG>(0, d.top - d.bottom))};
}

CellOffset cellOfPoint(HWND hwnd, LONG x, LONG y) {
  // The inverse of the middle of a cell that mouse messages carry (see hitTest).
  const int rows = hwnd == HWND_DESKTOP ? desktopRows() : windowCells(hwnd).height;
  return {static_cast<int>(detail::floorDiv(x, kCellWidth)),
          rows - 1 - static_cast<int>(detail::floorDiv(y, kCellHeight))};
}

int desktopColumns() { return state().backend ? state().backend->columns() : 0; }
int desktopRows() { return state().backend ? state().backend->rows() : 0; }

namespace {
constexpr HWND kDiscarded = HWND_OBJECT;  // a window answered HT_DISCARD: nobody gets the mouse

// The deepest window at the cell that does not answer WM_HITTEST with HT_TRANSPARENT.
HWND hitTest(HWND hwnd, int column, int row, const CellRect& clip) {
  Window* w = lookup(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return 0;
  const CellRect r = windowCells(w->handle);
  if (!r.contains(column, row) || !clip.contains(column, row)) return 0;
  const CellRect inner = intersect(r, clip);
  std::vector<HWND> children;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    children.push_back((*it)->handle);
  for (HWND child : children)
    if (HWND hit = hitTest(child, column, row, inner)) return hit;
  if (!(w = lookup(hwnd))) return 0;
  const LONG x = (column - r.column) * kCellWidth + kCellWidth / 2;
  const LONG y = (r.row + r.height - 1 - row) * kCellHeight + kCellHeight / 2;
  const auto answer =
      static_cast<SHORT>(SHORT1FROMMR(send(w, WM_HITTEST, MPFROM2SHORT(x, y), MPVOID)));
  if (answer == HT_TRANSPARENT) return 0;
  if (answer == HT_DISCARD || answer == HT_ERROR) return kDiscarded;
  return hwnd;
}
}  // namespace

// The same in pixels: the point is in the window's parent's coordinates.
HWND hitTestPixel(HWND hwnd, LONG x, LONG y) {
  Window* w = lookup(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return 0;
  if (x < w->x || y < w->y || x >= w->x + w->cx || y >= w->y + w->cy) return 0;
  const LONG inX = x - w->x, inY = y - w->y;
  std::vector<HWND> children;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    children.push_back((*it)->handle);
  for (HWND child : children)
    if (HWND hit = hitTestPixel(child, inX, inY)) return hit;
  if (!(w = lookup(hwnd))) return 0;
  const auto answer =
      static_cast<SHORT>(SHORT1FROMMR(send(w, WM_HITTEST, MPFROM2SHORT(inX, inY), MPVOID)));
  if (answer == HT_TRANSPARENT) return 0;
  if (answer == HT_DISCARD || answer == HT_ERROR) return kDiscarded;
  return hwnd;
}

HWND windowAtCell(int column, int row) {
  Core& c = state();
  const CellRect screen{0, 0, desktopColumns(), desktopRows()};
  std::vector<HWND> tops;
  for (auto it = c.desktop.children.rbegin(); it != c.desktop.children.rend(); ++it)
    tops.push_back((*it)->handle);
  for (HWND top : tops)
    if (HWND hit = hitTest(top, column, row, screen)) return hit == kDiscarded ? 0 : hit;
  return 0;
}

HWND windowAtPixel(LONG x, LONG y) {
  Core& c = state();
  std::vector<HWND> tops;
  for (auto it = c.desktop.children.rbegin(); it != c.desktop.children.rend(); ++it)
    tops.push_back((*it)->handle);
  for (HWND top : tops)
    if (HWND hit = hitTestPixel(top, x, y)) return hit == kDiscarded ? 0 : hit;
  return 0;
}

// A frame with a sizing border may be made smaller to fit the desktop; any other window keeps
// the size it was given.
bool shrinksToFit(const Window* w) {
  return (w->style & FS_SIZEBORDER) && isOfFrameClass(w->handle);
}

// A top-level window that would stick out past an edge is moved inside, and a frame with a
// sizing border that is larger than the desktop is sized down to it, the same whether it is
// placed now or was placed before the terminal shrank (fitToDesktop). In a dimension where any
// other window is larger than the desktop it may stick out on both sides (a centred dialog
// keeps its negative position; what is off screen is clipped) but never leaves part of the
// desktop bare. What was asked for is remembered, so a terminal that grows gives it back.
void placeOnScreen(Window* w) {
  auto keep = [](LONG position, LONG size, LONG room) {
    return size <= room ? std::clamp<LONG>(position, 0, room - size)
                        : std::clamp<LONG>(position, room - size, 0);
  };
  const Window::Placement asked = {w->x, w->y, w->cx, w->cy};
  if (shrinksToFit(w)) {
    w->cx = std::min(w->cx, desktopWidth());
    w->cy = std::min(w->cy, desktopHeight());
  }
  w->x = keep(w->x, w->cx, desktopWidth());
  w->y = keep(w->y, w->cy, desktopHeight());
  w->placed = asked;
}

// A maximized window is maximized again, and its frame makes it fill the new desktop. Any
// other goes back to where it was placed, kept on screen; a frame with a sizing border that is
// larger than the desktop is sized down to it. What was placed stays remembered, so a window
// moved or shrunk for a small terminal comes back as it was when the terminal grows again.
void fitToDesktop(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w->parent != &state().desktop) return;
  if (w->style & WS_MAXIMIZED) {
    WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    return;
  }
  const Window::Placement placed = w->placed;
  WinSetWindowPos(hwnd, 0, placed.x, placed.y, placed.cx, placed.cy,
                  SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
  if ((w = lookup(hwnd))) w->placed = placed;
}

}  // namespace pm::core

namespace {

void setVisible(Window* w, bool show) {
  const bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible == show) return;
  if (show) {
    w->style |= WS_VISIBLE;
    damageWindow(w->handle);
  } else {
    damageWindow(w->handle);  // what it covered shows again
    w->style &= ~WS_VISIBLE;
    windowLeaving(w);
  }
  send(w, WM_SHOW, MPFROMSHORT(show ? TRUE : FALSE), MPVOID);
}

}  // namespace

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  Core& c = state();
  Window* w = lookup(hwnd);
  if (!w || w == &c.desktop || w == &c.objectRoot) return FALSE;
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd};

  // Minimize, maximize and restore only record the state; the frame decides what they look
  // like, and may change the SWP it is given (for example to a new size and position).
  if (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) {
    if (fl & SWP_MINIMIZE) w->style = (w->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
    else if (fl & SWP_MAXIMIZE) w->style = (w->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
    else w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    send(w, WM_MINMAXFRAME, MPFROMP(&swp), MPVOID);
    if (!(w = lookup(hwnd))) return FALSE;
  }
  if (!(swp.fl & SWP_NOADJUST) && (swp.fl & (SWP_SIZE | SWP_MOVE))) {
    send(w, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
    if (!(w = lookup(hwnd))) return FALSE;
  }
  const ULONG f = swp.fl;
  const LONG oldCx = w->cx, oldCy = w->cy, oldX = w->x, oldY = w->y;
  // A window moved, sized, restacked, minimized or restored damages where it was and where
  // it is now.
  // On a pixel surface a top-level window that keeps its size keeps its picture: the window
  // server shows it where it now is.
  constexpr ULONG kReshapes =
      SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
  const bool resized =
      (f & SWP_SIZE) && (std::max<LONG>(0, swp.cx) != oldCx || std::max<LONG>(0, swp.cy) != oldCy);
  const bool picturesKept = pixelSurface() && w->parent == &c.desktop && !resized &&
                            !(f & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE));
  const bool damages = (f & kReshapes) && !picturesKept;
  if (damages) damageWindow(hwnd);
  if (f & SWP_SIZE) {
    w->cx = std::max<LONG>(0, swp.cx);
    w->cy = std::max<LONG>(0, swp.cy);
  }
  if (f & SWP_MOVE) {
    w->x = swp.x;
    w->y = swp.y;
  }
  if (w->parent == &c.desktop && (f & (SWP_SIZE | SWP_MOVE))) placeOnScreen(w);
  if (f & SWP_ZORDER) {
    Window* parent = w->parent;
    HWND behind = swp.hwndInsertBehind;
    if (parent && behind != hwnd) {
      auto& list = parent->children;
      list.erase(std::find(list.begin(), list.end(), w));
      auto pos = list.end();
      if (behind == HWND_BOTTOM) pos = list.begin();
      else if (behind != HWND_TOP)
        for (auto it = list.begin(); it != list.end(); ++it)
          if ((*it)->handle == behind) pos = it;
      list.insert(pos, w);
    }
  }
  if (w->cx != oldCx || w->cy != oldCy)
    send(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
  if ((w = lookup(hwnd)) && (w->x != oldX || w->y != oldY) && w->windowClass &&
      (w->windowClass->style & CS_MOVENOTIFY))
    send(w, WM_MOVE, MPVOID, MPVOID);
  if (!(w = lookup(hwnd))) return FALSE;
  if (damages || (picturesKept && (w->cx != oldCx || w->cy != oldCy))) damageWindow(hwnd);
  if (f & SWP_SHOW) setVisible(w, true);
  if ((w = lookup(hwnd)) && (f & SWP_HIDE)) setVisible(w, false);
  if ((w = lookup(hwnd)) && (f & SWP_ACTIVATE)) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  if ((w = lookup(hwnd)) && (f & SWP_DEACTIVATE) && topLevelOf(hwnd) == c.active) {
    Window* top = lookup(topLevelOf(hwnd));
    if (top) windowLeaving(top);
  }
  return lookup(hwnd) ? TRUE : FALSE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window* w = lookup(hwnd);
  if (!w || !pswp) return FALSE;
  if (w == &state().desktop) {
    *pswp = SWP{0, desktopHeight(), desktopWidth(), 0, 0, 0, hwnd};
    return TRUE;
  }
  ULONG fl = 0;
  if (w->style & WS_MINIMIZED) fl |= SWP_MINIMIZE;
  if (w->style & WS_MAXIMIZED) fl |= SWP_MAXIMIZE;
  fl |= (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  *pswp = SWP{fl, w->cy, w->cx, w->y, w->x, WinQueryWindow(hwnd, QW_NEXT), hwnd};
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Window* w = lookup(hwnd);
  if (!w || !prclDest) return FALSE;
  if (w == &state().desktop) *prclDest = RECTL{0, 0, desktopWidth(), desktopHeight()};
  else *prclDest = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) { return isEffectivelyVisible(hwnd) ? TRUE : FALSE; }

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Window* from = lookup(hwndFrom);
  Window* to = lookup(hwndTo);
  if (!from || !to || (!prgptl && cwpt > 0)) return FALSE;
  auto origin = [](const Window* w) {
    POINTL p{0, 0};
    for (; w && w->parent; w = w->parent) {
      p.x += w->x;
      p.y += w->y;
    }
    return p;
  };
  const POINTL a = origin(from), b = origin(to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}
