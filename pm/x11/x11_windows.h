// x11_windows.h: one X window per top-level window of the window system, and what it tells
// the window manager: no decoration (the window system draws its own frames), its name, class
// and icon, what kind of window it is (normal, dialog, pop-up or drop-down menu), whose
// transient it is, whether it is modal, that it takes WM_DELETE_WINDOW, and that the place it
// was given is to be kept. Menus are override-redirect: no window manager moves them.
#pragma once

#include <cstdint>
#include <string>

#include "pm/backend/backend.h"
#include "pm/x11/x11_display.h"
#include "pm/x11/x11_screen.h"

namespace pm::x11 {

// ICCCM's window states, as WM_HINTS, WM_STATE and WM_CHANGE_STATE carry them.
inline constexpr uint32_t kNormalState = 1, kIconicState = 3;

struct XWindow {
  uint32_t id = 0;  // the window system's name for it (TopLevelInfo::id)
  xcb_window_t window = 0;
  TopLevelInfo info;      // as last synced
  DeviceRect placed;      // where we last put it, root coordinates
  DeviceRect actual;      // where the server last said it is
  bool mapped = false;    // we asked for it to be shown
  bool viewable = false;  // the server has shown it (MapNotify)
  bool iconic = false;    // the window manager last set WM_STATE to IconicState
  bool popup() const { return info.kind == TopLevelKind::Menu; }
  // The surface last presented: an expose is repainted from it while it is still that one
  // (same memory, same size); otherwise the next present sends it whole.
  const PixelSurface* surface = nullptr;
  const uint32_t* surfaceData = nullptr;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  bool sendWhole = true;
  bool surfaceCurrent() const {
    return surface && surface->pixels.data() == surfaceData && surface->width == surfaceWidth &&
           surface->height == surfaceHeight;
  }
};

// Creates the X window (unmapped) with every property a window manager reads.
void createXWindow(Display& display, XWindow& window, xcb_window_t transientFor);
// The name, as WM_NAME (Latin-1) and _NET_WM_NAME (UTF-8).
void setWindowTitle(Display& display, xcb_window_t window, const std::string& utf8);
// WM_NORMAL_HINTS: the program's place (to be kept), and a fixed size for windows that the
// user cannot size.
void setNormalHints(Display& display, xcb_window_t window, const DeviceRect& rect, bool sizable);
// _NET_WM_STATE_MODAL, set directly before the window is shown and asked of the window manager
// after.
void setModal(Display& display, const XWindow& window, bool modal, bool haveWindowManager);
// Asks the window manager to iconify the window (ICCCM WM_CHANGE_STATE).
void requestIconify(Display& display, xcb_window_t window);
// Asks the window manager to make the window the active one (_NET_ACTIVE_WINDOW).
void requestActivation(Display& display, xcb_window_t window);

}  // namespace pm::x11
