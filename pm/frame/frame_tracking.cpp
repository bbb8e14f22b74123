// frame_tracking.cpp: moving and sizing a frame, by the keyboard (the system menu's Move and
// Size: arrows one cell at a time, Enter keeps, Esc goes back) and by dragging with the mouse
// (the title bar moves, the sizing border and its corners size).
#include "pm/core/text_measure.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"

namespace pm::frame {
namespace {

// The smallest frame sizing leaves: room for the border, the title's buttons and one row of
// client.
constexpr LONG kMinColumns = 16;
constexpr LONG kMinRows = 3;

LONG minimumHeight(HWND frame) {
  LONG rows = kMinRows;
  if (WinWindowFromID(frame, FID_MENU)) rows += 1;
  return rows * kCellHeight;
}

void applyRect(HWND frame, LONG x, LONG y, LONG cx, LONG cy) {
  WinSetWindowPos(frame, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

// Moves the edges of start by (dx, dy), keeping the minimum size; the opposite edge stays.
void sizeBy(HWND frame, const SWP& start, unsigned edges, LONG dx, LONG dy) {
  LONG x = start.x, y = start.y, cx = start.cx, cy = start.cy;
  const LONG minWidth = kMinColumns * kCellWidth;
  const LONG minHeight = minimumHeight(frame);
  if (edges & static_cast<unsigned>(SizeEdge::Right)) cx = start.cx + dx;
  if (edges & static_cast<unsigned>(SizeEdge::Left)) {
    cx = start.cx - dx;
    if (cx < minWidth) cx = minWidth;
    x = start.x + start.cx - cx;
  }
  if (edges & static_cast<unsigned>(SizeEdge::Top)) cy = start.cy + dy;
  if (edges & static_cast<unsigned>(SizeEdge::Bottom)) {
    cy = start.cy - dy;
    if (cy < minHeight) cy = minHeight;
    y = start.y + start.cy - cy;
  }
  if (cx < minWidth) cx = minWidth;
  if (cy < minHeight) cy = minHeight;
  applyRect(frame, x, y, cx, cy);
}

// A mouse delta in whole cells (rounded toward zero), so the frame keeps to the character grid.
LONG snap(LONG delta, LONG cell) { return delta / cell * cell; }

void endTracking(HWND frame, FrameState& state) {
  state.tracking = Tracking::None;
  HWND focus = state.focusBeforeTracking;
  state.focusBeforeTracking = 0;
  if (focus && WinIsWindow(0, focus)) WinSetFocus(HWND_DESKTOP, focus);
  WinInvalidateRect(frame, nullptr, TRUE);  // the plain border and the title come back
}

}  // namespace

bool canMove(HWND frame) {
  const FrameState* state = frameState(frame);
  return state && !(state->createFlags & core::kFrameNotMovable) && !state->minimized &&
         !state->maximized;
}

void startKeyboardTracking(HWND frame, Tracking what) {
  FrameState* state = frameState(frame);
  if (!state || state->minimized || state->maximized) return;
  if (what == Tracking::Move && !canMove(frame)) return;
  if (what == Tracking::Size && !(state->createFlags & FCF_SIZEBORDER) &&
      !(WinQueryWindowULong(frame, QWL_STYLE) & FS_SIZEBORDER)) {
    return;
  }
  state->tracking = what;
  state->trackingByMouse = false;
  WinQueryWindowPos(frame, &state->trackStart);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  state->focusBeforeTracking = focus != frame ? focus : 0;
  WinSetFocus(HWND_DESKTOP, frame);
  WinInvalidateRect(frame, nullptr, TRUE);  // the tracking border and the keys in the title
}

bool trackingKey(HWND frame, USHORT flags, USHORT vk) {
  FrameState* state = frameState(frame);
  if (!state || state->tracking == Tracking::None || state->trackingByMouse) return false;
  if (flags & KC_KEYUP) return true;
  if (!(flags & KC_VIRTUALKEY)) return true;  // nothing else is typed while tracking
  SWP now{};
  WinQueryWindowPos(frame, &now);
  LONG dx = 0, dy = 0;
  switch (vk) {
    case VK_LEFT: dx = -kCellWidth; break;
    case VK_RIGHT: dx = kCellWidth; break;
    case VK_UP: dy = kCellHeight; break;
    case VK_DOWN: dy = -kCellHeight; break;
    case VK_ENTER:
    case VK_NEWLINE: endTracking(frame, *state); return true;
    case VK_ESC:
      applyRect(frame, state->trackStart.x, state->trackStart.y, state->trackStart.cx,
                state->trackStart.cy);
      endTracking(frame, *state);
      return true;
    default: return true;
  }
  if (state->tracking == Tracking::Move) {
    WinSetWindowPos(frame, 0, now.x + dx, now.y + dy, 0, 0, SWP_MOVE);
  } else {
    // Size by keys moves the right and the bottom edge: Right and Down make the frame bigger.
    sizeBy(frame, now,
           static_cast<unsigned>(SizeEdge::Right) | static_cast<unsigned>(SizeEdge::Bottom), dx,
           dy);
  }
  return true;
}

void startMouseTracking(HWND frame, HWND captureWindow, Tracking what, unsigned edges,
                        POINTL desktopPoint) {
  FrameState* state = frameState(frame);
  if (!state || (what == Tracking::Move && !canMove(frame))) return;
  state->tracking = what;
  state->trackingByMouse = true;
  state->sizeEdges = edges;
  state->mouseStart = desktopPoint;
  state->focusBeforeTracking = 0;
  WinQueryWindowPos(frame, &state->trackStart);
  WinSetCapture(HWND_DESKTOP, captureWindow);
  WinInvalidateRect(frame, nullptr, TRUE);
}

void trackingMouseMove(HWND frame, POINTL desktopPoint) {
  FrameState* state = frameState(frame);
  if (!state || !state->trackingByMouse) return;
  // On cells the frame follows the mouse by whole cells; in pixels, pixel for pixel.
  const bool pixels = core::pixelSurface();
  const LONG dx = snap(desktopPoint.x - state->mouseStart.x, pixels ? 1 : kCellWidth);
  const LONG dy = snap(desktopPoint.y - state->mouseStart.y, pixels ? 1 : kCellHeight);
  const SWP& start = state->trackStart;
  if (state->tracking == Tracking::Move) {
    WinSetWindowPos(frame, 0, start.x + dx, start.y + dy, 0, 0, SWP_MOVE);
  } else if (state->tracking == Tracking::Size) {
    sizeBy(frame, start, state->sizeEdges, dx, dy);
  }
}

POINTL mouseDesktopPoint(HWND hwnd, MPARAM mp1) {
  POINTL point{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &point, 1);
  return point;
}

bool trackingMouseMessage(HWND frame, HWND hwnd, ULONG msg, MPARAM mp1) {
  if (msg != WM_MOUSEMOVE && msg != WM_BUTTON1UP) return false;
  FrameState* state = frameState(frame);
  if (!state || !state->trackingByMouse) return msg == WM_BUTTON1UP;  // a release is taken anyway
  trackingMouseMove(frame, mouseDesktopPoint(hwnd, mp1));
  if (msg == WM_BUTTON1UP) endMouseTracking(frame);
  return true;
}

void endMouseTracking(HWND frame) {
  FrameState* state = frameState(frame);
  if (!state || !state->trackingByMouse) return;
  state->trackingByMouse = false;
  state->tracking = Tracking::None;
  WinSetCapture(HWND_DESKTOP, 0);
  WinInvalidateRect(frame, nullptr, TRUE);
}

}  // namespace pm::frame
