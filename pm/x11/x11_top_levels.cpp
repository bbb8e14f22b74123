// x11_top_levels.cpp: the X11 backend's side of the top-level windows: each made as an X window
// when the core first tells of it, placed, kept to the work area when maximized, stacked as the
// core stacks them, shown and hidden, drawn from its surface, given the keyboard while it is the
// core's top window, and the pointer and keyboard grabbed while a menu is shown.
#include <algorithm>
#include <cstdlib>

#include "pm/x11/x11_backend.h"

namespace pm::x11 {

void X11Backend::configure(XWindow& w, const DeviceRect& rect) {
  if (rect == w.placed || iconifiedByManager(w.info)) return;
  w.placed = rect;
  if (!w.popup()) setNormalHints(*display_, w.window, rect, w.info.sizable);
  const uint32_t values[] = {static_cast<uint32_t>(rect.x), static_cast<uint32_t>(rect.y),
                             static_cast<uint32_t>(std::max(rect.width, 1)),
                             static_cast<uint32_t>(std::max(rect.height, 1))};
  xcb_configure_window(display_->connection(), w.window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

void X11Backend::showOrHide(XWindow& w, bool visible) {
  if (visible == w.mapped) return;
  w.mapped = visible;
  xcb_connection_t* c = display_->connection();
  if (visible) {
    xcb_map_window(c, w.window);
    return;
  }
  xcb_unmap_window(c, w.window);
  // ICCCM: a managed window withdrawn by us is told to the window manager this way too.
  if (windowManager_ && !w.popup()) {
    xcb_unmap_notify_event_t unmap{};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = display_->root();
    unmap.window = w.window;
    xcb_send_event(c, 0, display_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&unmap));
  }
  w.viewable = false;
  if (focusAsked_ == w.window) focusAsked_ = 0;
  if (focused_ == w.window) focused_ = 0;
}

// While a menu is shown it has the pointer and the keyboard: a click anywhere else comes to it
// (and closes it), keys come to us even with the pointer over another program.
void X11Backend::updateGrab() {
  XWindow* popup = nullptr;
  for (uint32_t id : stacking_) {
    XWindow* w = byId(id);
    if (w && w->popup() && w->viewable) popup = w;
  }
  xcb_connection_t* c = display_->connection();
  if (popup) {
    const uint16_t events =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    std::free(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 1, popup->window, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    std::free(xcb_grab_keyboard_reply(c,
                                      xcb_grab_keyboard(c, 1, popup->window, XCB_CURRENT_TIME,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                      nullptr));
    grabbing_ = true;
  } else if (grabbing_) {
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    grabbing_ = false;
  }
}

// The window the core has on top (its active window, or the modal dialog that stands for it).
XWindow* X11Backend::wantedFocus() {
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    XWindow* w = byId(*it);
    if (w && w->mapped && !w->popup()) return w;
  }
  return nullptr;
}

// The X focus follows the core's top window. Without a window manager nobody else gives it;
// with one, a click on a disabled owner gives the owner the focus, and the core's answer (its
// modal dialog stays active) is put back here: raised and focused again.
void X11Backend::keepFocusOnWanted() {
  XWindow* w = wantedFocus();
  if (!w || !w->viewable || focused_ == w->window) return;
  if (focusAsked_ == w->window && focused_ == 0) return;  // asked already, not yet answered
  xcb_connection_t* c = display_->connection();
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c, w->window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  if (windowManager_) requestActivation(*display_, w->window);
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w->window, XCB_CURRENT_TIME);
  focusAsked_ = w->window;
  focused_ = 0;
}

// A sizable frame that covers the whole desktop is a maximized one: it is kept to the work
// area, the part of the monitor a window manager's panels and docks leave free
// (_NET_WORKAREA), and the core is told where it went. Without a window manager the work area
// is the monitor.
DeviceRect X11Backend::keptToWorkArea(const TopLevelInfo& info, const DeviceRect& rect) {
  const DeviceRect& monitor = layout_.monitor;
  const DeviceRect& work = layout_.workArea;
  const bool coversDesktop = rect.x <= monitor.x && rect.y <= monitor.y &&
                             rect.x + rect.width >= monitor.x + monitor.width &&
                             rect.y + rect.height >= monitor.y + monitor.height;
  if (info.kind != TopLevelKind::Frame || !info.sizable || !coversDesktop || work == monitor)
    return rect;
  const DeviceRect kept{work.x + rect.x - monitor.x, work.y + rect.y - monitor.y,
                        rect.width - (monitor.width - work.width),
                        rect.height - (monitor.height - work.height)};
  const LogicalRect r = logicalRectOf(layout_, kept);
  InputEvent e;
  e.kind = InputKind::WindowGeometry;
  e.window = info.id;
  e.rect = {r.x, r.y, r.width, r.height};
  push(e);
  return kept;
}

void X11Backend::syncTopLevel(const TopLevelInfo& info) {
  if (!live()) return;
  const DeviceRect rect = keptToWorkArea(
      info, deviceRectOf(layout_, info.rect.x, info.rect.y, info.rect.width, info.rect.height));
  XWindow* w = byId(info.id);
  if (!w) {
    XWindow created;
    created.id = info.id;
    created.info = info;
    created.placed = rect;
    XWindow* owner = info.owner ? byId(info.owner) : nullptr;
    createXWindow(*display_, created, owner ? owner->window : 0);
    w = &windows_.emplace(info.id, created).first->second;
    showOrHide(*w, info.visible);
    return;
  }
  if (info.title != w->info.title) setWindowTitle(*display_, w->window, info.title);
  if (info.modal != w->info.modal) setModal(*display_, *w, info.modal, windowManager_ != 0);
  const bool sizableChanged = info.sizable != w->info.sizable;
  const bool wasIconified = iconifiedByManager(w->info);
  w->info = info;
  if (sizableChanged) setNormalHints(*display_, w->window, w->placed, info.sizable);
  configure(*w, rect);
  showOrHide(*w, info.visible);
  // Minimized and restored through the window manager: iconified (ICCCM WM_CHANGE_STATE), and
  // mapped again, which brings an iconified window back, and made the active window.
  const bool iconified = iconifiedByManager(info);
  if (iconified && !wasIconified && w->mapped && !w->iconic) {
    requestIconify(*display_, w->window);
    w->sendWhole = true;  // what it shows when it comes back is composed then
  } else if (!iconified && wasIconified && w->mapped && w->iconic) {
    xcb_map_window(display_->connection(), w->window);
    requestActivation(*display_, w->window);
  }
}

void X11Backend::destroyTopLevel(uint32_t id) {
  XWindow* w = byId(id);
  if (!w) return;
  if (live()) xcb_destroy_window(display_->connection(), w->window);
  if (focused_ == w->window) focused_ = 0;
  if (focusAsked_ == w->window) focusAsked_ = 0;
  windows_.erase(id);
  std::erase(stacking_, id);
  if (live()) updateGrab();
}

// The server's order made the core's: each window from the first that differs upward is raised
// in turn (a sibling-relative restack fails for windows a window manager has framed).
void X11Backend::restack(const std::vector<uint32_t>& bottomToTop) {
  size_t same = 0;
  while (same < bottomToTop.size() && same < stacking_.size() &&
         bottomToTop[same] == stacking_[same])
    ++same;
  stacking_ = bottomToTop;
  if (!live()) return;
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  for (size_t i = same; i < stacking_.size(); ++i) {
    if (XWindow* w = byId(stacking_[i]))
      xcb_configure_window(display_->connection(), w->window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  updateGrab();
}

void X11Backend::presentSurface(uint32_t id, const PixelSurface& surface,
                                const std::vector<PixelRect>& damage) {
  XWindow* w = byId(id);
  if (!w || !live()) return;
  w->surface = &surface;
  w->surfaceData = surface.pixels.data();
  w->surfaceWidth = surface.width;
  w->surfaceHeight = surface.height;
  // An unshown window is drawn by the expose that showing it brings.
  if (!w->viewable || iconifiedByManager(w->info)) return;
  if (w->sendWhole) {
    images_.put(w->window, surface, {0, 0, surface.width, surface.height});
    w->sendWhole = false;
    return;
  }
  for (const PixelRect& rect : damage) images_.put(w->window, surface, rect);
}

}  // namespace pm::x11
