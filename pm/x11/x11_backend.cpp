// x11_backend.cpp: the backend on an X display. Every top-level window of the window system is
// an X window of its own, shown from the surface the core composed for it; the server stacks
// them, so a move needs no repaint and an expose is answered from the kept surface. Key, mouse,
// focus, geometry and close events come back naming the top-level window they concern. The X
// server going away closes the desktop as a terminal's hang-up does. This file: the events and
// the input they make, and starting the backend; x11_top_levels.cpp: the windows.
#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pm/core/pm_core.h"
#include "pm/pixel/pixel_path.h"
#include "pm/x11/x11_backend.h"

namespace pm::x11 {
namespace {

// A wheel notch over the help window scrolls it three lines, as its arrow keys would.
constexpr int kWheelLines = 3;
constexpr uint8_t kWheelUp = 4, kWheelDown = 5;

}  // namespace

uint64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void X11Backend::readEvents() {
  xcb_connection_t* c = display_->connection();
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    // Pointer motion comes in floods: only the last of a run is worth handling.
    if ((event->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
      xcb_generic_event_t* next = xcb_poll_for_queued_event(c);
      while (next && (next->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
        std::free(event);
        event = next;
        next = xcb_poll_for_queued_event(c);
      }
      handleEvent(event);
      std::free(event);
      if (next == nullptr) continue;
      event = next;
    }
    handleEvent(event);
    std::free(event);
  }
  if (display_->broken()) connectionLost();
}

void X11Backend::handleEvent(xcb_generic_event_t* event) {
  const uint8_t type = event->response_type & 0x7F;
  if (type == 0) return;  // an error for a window already gone: nothing to do
  if (keyboard_ && type == keyboard_->firstEvent()) {
    keyboard_->handleXkbEvent(event);
    return;
  }
  if (display_->hasRandr() &&
      (type == display_->randrFirstEvent() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
       type == display_->randrFirstEvent() + XCB_RANDR_NOTIFY)) {
    handleScreenChange();
    return;
  }
  if (clipboard_.handleEvent(event)) return;
  switch (type) {
    case XCB_EXPOSE: {
      const auto& expose = *reinterpret_cast<xcb_expose_event_t*>(event);
      XWindow* w = byX(expose.window);
      if (!w) return;
      if (w->surfaceCurrent() && !iconifiedByManager(w->info)) {
        images_.put(w->window, *w->surface, {expose.x, expose.y, expose.width, expose.height});
      } else {
        w->sendWhole = true;
      }
      return;
    }
    case XCB_CONFIGURE_NOTIFY:
      handleConfigure(*reinterpret_cast<xcb_configure_notify_event_t*>(event));
      return;
    case XCB_MAP_NOTIFY:
      if (XWindow* w = byX(reinterpret_cast<xcb_map_notify_event_t*>(event)->window)) {
        w->viewable = true;
        updateGrab();
      }
      return;
    case XCB_UNMAP_NOTIFY:
      if (XWindow* w = byX(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window)) {
        w->viewable = false;
        updateGrab();
      }
      return;
    case XCB_FOCUS_IN: {
      const auto& focus = *reinterpret_cast<xcb_focus_in_event_t*>(event);
      if (focus.detail == XCB_NOTIFY_DETAIL_POINTER || focus.mode == XCB_NOTIFY_MODE_GRAB ||
          focus.mode == XCB_NOTIFY_MODE_UNGRAB)
        return;
      XWindow* w = byX(focus.event);
      if (!w || w->popup()) return;
      focused_ = w->window;
      push(InputKind::WindowActivated, w->id);
      return;
    }
    case XCB_FOCUS_OUT: {
      // Without a window manager nobody gives the focus but us. One that has just ended may
      // still hand it to the pointer's root after we took it back (openbox does on its way
      // out): focus that went to no window is taken again at the next wait. Focus another
      // program took is left with it.
      const auto& focus = *reinterpret_cast<xcb_focus_out_event_t*>(event);
      if (windowManager_ || focus.mode == XCB_NOTIFY_MODE_GRAB ||
          focus.mode == XCB_NOTIFY_MODE_UNGRAB || focus.event != focused_)
        return;
      xcb_connection_t* c = display_->connection();
      if (auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        if (reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
          focused_ = focusAsked_ = 0;
        std::free(reply);
      }
      return;
    }
    case XCB_KEY_PRESS: {
      const auto& key = *reinterpret_cast<xcb_key_press_event_t*>(event);
      display_->lastTime = key.time;
      if (!keyboard_) return;
      const std::optional<KeyInput> input = keyboard_->press(key.detail);
      if (!input) return;
      InputEvent e;
      e.kind = InputKind::Key;
      e.key = *input;
      if (XWindow* w = byX(key.event)) e.window = w->id;
      push(e);
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      handleButton(*reinterpret_cast<xcb_button_press_event_t*>(event), type == XCB_BUTTON_PRESS);
      return;
    case XCB_MOTION_NOTIFY:
      handleMotion(*reinterpret_cast<xcb_motion_notify_event_t*>(event));
      return;
    case XCB_CLIENT_MESSAGE: {
      const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event);
      if (message.type == display_->atoms().WM_PROTOCOLS &&
          message.data.data32[0] == display_->atoms().WM_DELETE_WINDOW) {
        if (XWindow* w = byX(message.window)) push(InputKind::WindowClose, w->id);
      }
      return;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& property = *reinterpret_cast<xcb_property_notify_event_t*>(event);
      display_->lastTime = property.time;
      const Atoms& atoms = display_->atoms();
      if (property.window == display_->root()) {
        if (property.atom == atoms._NET_WORKAREA)
          layout_ = readScreenLayout(*display_);  // the scale stays the one we started with
        else if (property.atom == atoms._NET_SUPPORTING_WM_CHECK) windowManagerChanged();
      } else if (property.atom == atoms.WM_STATE) {
        if (XWindow* w = byX(property.window)) handleWmState(*w);
      }
      return;
    }
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == windowManager_)
        windowManagerChanged();
      return;
    default: return;
  }
}

// The window manager is its check window, watched so that its end is seen even when it leaves
// the root's property behind. One that goes away leaves the frames it iconified to us: each
// minimized frame is shown as the core has it, its minimized window at the lower left.
void X11Backend::windowManagerChanged() {
  const bool had = windowManager_ != 0;
  windowManager_ = display_->windowManager();
  if (windowManager_) {
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(display_->connection(), windowManager_, XCB_CW_EVENT_MASK,
                                 &events);
  }
  if (!had || windowManager_) return;
  focused_ = focusAsked_ = 0;  // the focus it gave went with it: ours gives it again
  for (auto& [id, w] : windows_) {
    if (w.info.kind != TopLevelKind::Frame || !w.info.minimized) continue;
    w.iconic = false;
    const PixelRect& r = w.info.rect;
    configure(w, deviceRectOf(layout_, r.x, r.y, r.width, r.height));
    if (w.mapped) xcb_map_window(display_->connection(), w.window);
    if (w.surfaceCurrent())
      images_.put(w.window, *w.surface, {0, 0, w.surface->width, w.surface->height});
  }
}

// Where the server says the window is, in root coordinates: a window manager that has put the
// window into a frame of its own tells us with a synthetic notify, or else we ask.
void X11Backend::handleConfigure(const xcb_configure_notify_event_t& configure) {
  XWindow* w = byX(configure.window);
  if (!w) return;
  DeviceRect actual{configure.x, configure.y, configure.width, configure.height};
  const bool synthetic = (configure.response_type & 0x80) != 0;
  if (!synthetic && windowManager_ && !w->popup()) {
    xcb_connection_t* c = display_->connection();
    auto cookie = xcb_translate_coordinates(c, w->window, display_->root(), 0, 0);
    if (auto* reply = xcb_translate_coordinates_reply(c, cookie, nullptr)) {
      actual.x = reply->dst_x;
      actual.y = reply->dst_y;
      std::free(reply);
    }
  }
  w->actual = actual;
  // Only a place that is not the one we gave, reported for a shown window: our own moves come
  // back as the place we asked for.
  if (actual == w->placed || !w->viewable || w->popup()) return;
  w->placed = actual;
  const LogicalRect r = logicalRectOf(layout_, actual);
  InputEvent e;
  e.kind = InputKind::WindowGeometry;
  e.window = w->id;
  e.rect = {r.x, r.y, r.width, r.height};
  push(e);
}

// ICCCM WM_STATE, which the window manager keeps on each window it manages: IconicState when
// it (or a task bar through it) iconified the window, NormalState when it shows it. A frame
// the core does not know as minimized is minimized there, and one it does is restored; a change
// that the core asked for itself is already known to it.
void X11Backend::handleWmState(XWindow& w) {
  const std::string value = readProperty(display_->connection(), w.window,
                                         display_->atoms().WM_STATE, display_->atoms().WM_STATE, 2);
  if (value.size() < 4) return;
  uint32_t state = 0;
  std::memcpy(&state, value.data(), 4);
  if (state != kNormalState && state != kIconicState) return;  // withdrawn: we hid it
  const bool iconic = state == kIconicState;
  if (iconic == w.iconic) return;
  w.iconic = iconic;
  if (w.info.kind != TopLevelKind::Frame || iconic == w.info.minimized) return;
  push(iconic ? InputKind::WindowMinimized : InputKind::WindowRestored, w.id);
}

void X11Backend::pushMouse(XWindow& window, int rootX, int rootY, int button, MouseAction action) {
  // Relative to where the core has the window (where we last put it), so that a window being
  // dragged does not see the pointer jump while its moves are under way.
  InputEvent e;
  e.kind = InputKind::Mouse;
  e.window = window.id;
  e.mouse.x = floorDiv(rootX - window.placed.x, layout_.scale);
  e.mouse.y = floorDiv(rootY - window.placed.y, layout_.scale);
  e.mouse.button = button;
  e.mouse.action = action;
  push(e);
}

// X's buttons 1, 2 and 3 are the left, middle and right; PM's 1, 2 and 3 the left, right and
// middle. The wheel scrolls the help window (brought forward first, so that its keys reach it).
void X11Backend::handleButton(const xcb_button_press_event_t& button, bool press) {
  display_->lastTime = button.time;
  XWindow* w = byX(button.event);
  if (!w) return;
  if (button.detail == kWheelUp || button.detail == kWheelDown) {
    if (!press || w->info.kind != TopLevelKind::Help) return;
    if (focused_ != w->window) push(InputKind::WindowActivated, w->id);
    for (int i = 0; i < kWheelLines; ++i) {
      InputEvent e;
      e.kind = InputKind::Key;
      e.window = w->id;
      e.key.vk = button.detail == kWheelUp ? VK_UP : VK_DOWN;
      push(e);
    }
    return;
  }
  static constexpr int kPmButton[] = {0, 1, 3, 2};
  if (button.detail < 1 || button.detail > 3) return;
  pushMouse(*w, button.root_x, button.root_y, kPmButton[button.detail],
            press ? MouseAction::Down : MouseAction::Up);
}

void X11Backend::handleMotion(const xcb_motion_notify_event_t& motion) {
  display_->lastTime = motion.time;
  if (XWindow* w = byX(motion.event))
    pushMouse(*w, motion.root_x, motion.root_y, 0, MouseAction::Move);
}

// A monitor added, removed or changed: the desktop takes the primary monitor's new size. The
// scale stays the one the run started with: the windows' surfaces are painted at it.
void X11Backend::handleScreenChange() {
  ScreenLayout layout = readScreenLayout(*display_);
  layout.scale = layout_.scale;
  if (layout == layout_) return;
  const bool resized = layout.monitor.width != layout_.monitor.width ||
                       layout.monitor.height != layout_.monitor.height;
  const bool moved = layout.monitor.x != layout_.monitor.x || layout.monitor.y != layout_.monitor.y;
  layout_ = layout;
  // The windows keep their desktop places on a monitor that moved in the root window.
  if (moved || resized) {
    for (auto& [id, w] : windows_) {
      const PixelRect& r = w.info.rect;
      configure(w, deviceRectOf(layout_, r.x, r.y, r.width, r.height));
    }
  }
  if (resized) {
    InputEvent e;
    e.kind = InputKind::Resize;
    e.columns = columns();
    e.rows = rows();
    push(e);
  }
}

}  // namespace pm::x11

namespace pm {

std::unique_ptr<Backend> createLinkedBackend(std::string& why) {
  // Only the character type follows the environment: the compose table is the locale's.
  std::setlocale(LC_CTYPE, "");
  std::unique_ptr<x11::Display> display = x11::Display::open(why);
  if (!display) return nullptr;
  auto keyboard = std::make_unique<x11::Keyboard>();
  if (!keyboard->start(display->connection())) {
    why = "the X display has no usable keyboard extension (XKB)";
    return nullptr;
  }
  if (!x11::installSignalHandlers(why)) return nullptr;
  auto backend = std::make_unique<x11::X11Backend>(std::move(display), std::move(keyboard));
  if (!pixel::installPixelPath(backend->pixelScale(), &why)) {
    backend->shutdown();
    return nullptr;
  }
  return backend;
}

}  // namespace pm
