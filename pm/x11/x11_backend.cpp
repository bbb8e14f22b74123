// x11_backend.cpp: the backend on an X display. Every top-level window of the window system is
// an X window of its own, shown from the surface the core composed for it; the server stacks
// them, so a move needs no repaint and an expose is answered from the kept surface. Key, mouse,
// focus, geometry and close events come back naming the top-level window they concern. The X
// server going away closes the desktop as a terminal's hang-up does.
#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "pm/backend/backend.h"
#include "pm/core/pm_core.h"
#include "pm/pixel/pixel_path.h"
#include "pm/x11/x11_clipboard.h"
#include "pm/x11/x11_display.h"
#include "pm/x11/x11_image.h"
#include "pm/x11/x11_keyboard.h"
#include "pm/x11/x11_screen.h"
#include "pm/x11/x11_signals.h"
#include "pm/x11/x11_windows.h"

namespace pm {
namespace {

using x11::DeviceRect;
using x11::XWindow;

// A wheel notch over the help window scrolls it three lines, as its arrow keys would.
constexpr int kWheelLines = 3;
constexpr uint8_t kWheelUp = 4, kWheelDown = 5;

uint64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

class X11Backend final : public Backend {
 public:
  X11Backend(std::unique_ptr<x11::Display> display, std::unique_ptr<x11::Keyboard> keyboard)
      : display_(std::move(display)),
        keyboard_(std::move(keyboard)),
        images_(*display_),
        clipboard_(*display_) {
    layout_ = x11::readScreenLayout(*display_);
    windowManager_ = display_->windowManager() != 0;
    images_.start(true);
    clipboard_.start();
    xcb_connection_t* c = display_->connection();
    const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, display_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    if (display_->hasRandr()) {
      xcb_randr_select_input(c, display_->root(),
                             XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                 XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                 XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    xcb_flush(c);
  }
  ~X11Backend() override { shutdown(); }

  SurfaceKind surfaceKind() const override { return SurfaceKind::Pixels; }
  int desktopWidth() const override { return x11::desktopWidthOf(layout_); }
  int desktopHeight() const override { return x11::desktopHeightOf(layout_); }
  int columns() const override { return desktopWidth() / 8; }
  int rows() const override { return desktopHeight() / 16; }
  int pixelScale() const override { return layout_.scale; }
  void present(const CellGrid&, const Caret&) override {}
  void forgetScreen() override {
    for (auto& [id, window] : windows_) window.sendWhole = true;
  }
  void beep() override {
    if (live()) xcb_bell(display_->connection(), 0);
  }
  void setTitle(std::string_view) override {}  // every window carries its own title

  bool inputPending() override {
    if (!pending_.empty()) return true;
    if (!live()) return false;
    if (x11::closeRequestsPending()) handleSignals();
    readEvents();
    return !pending_.empty();
  }

  bool waitEvent(InputEvent& event, int timeoutMs) override {
    const uint64_t deadline = nowMs() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (x11::closeRequestsPending()) handleSignals();
      if (live()) readEvents();
      if (pending_.empty() && live()) keepFocusOnWanted();
      // A display that is gone gives nothing more: a program still waiting once its close
      // was handled is asked again, and the window system ends the run.
      if (pending_.empty() && gone_) push(InputKind::Close);
      if (pending_.empty() && x11::emergencyExitRequested()) _exit(128 + SIGINT);
      if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
        return true;
      }
      int wait = -1;
      if (timeoutMs >= 0) {
        const uint64_t now = nowMs();
        if (now >= deadline) return false;
        wait = static_cast<int>(deadline - now);
      }
      if (live()) xcb_flush(display_->connection());
      pollfd fds[2] = {{x11::signalWakeFd(), POLLIN, 0}, {live() ? display_->fd() : -1, POLLIN, 0}};
      poll(fds, 2, wait);
      if (fds[1].revents & (POLLHUP | POLLERR)) connectionLost();
    }
  }

  void shutdown() override {
    if (!display_) return;
    if (live()) {
      for (auto& [id, window] : windows_) xcb_destroy_window(display_->connection(), window.window);
      xcb_flush(display_->connection());
    }
    windows_.clear();
    images_.stop();
    keyboard_.reset();
    display_.reset();
    pixel::removePixelPath();
    x11::removeSignalHandlers();
    if (x11::emergencyExitRequested()) _exit(128 + SIGINT);
  }

  // The X CLIPBOARD selection, shared with every other program of the display.
  void setClipboardText(std::string_view utf8) override {
    if (live()) clipboard_.copy(utf8);
  }
  std::string clipboardText() override {
    if (!live()) return {};
    return clipboard_.paste([this](xcb_generic_event_t* event) { handleEvent(event); });
  }

  void syncTopLevel(const TopLevelInfo& info) override;
  void destroyTopLevel(uint32_t id) override;
  void restack(const std::vector<uint32_t>& bottomToTop) override;
  void presentSurface(uint32_t id, const PixelSurface& surface,
                      const std::vector<PixelRect>& damage) override;

 private:
  bool live() const { return display_ && !gone_; }

  void push(InputEvent event) {
    event.timeMs = nowMs();
    pending_.push_back(event);
  }
  void push(InputKind kind, uint32_t window = 0) {
    InputEvent event;
    event.kind = kind;
    event.window = window;
    push(event);
  }

  XWindow* byX(xcb_window_t window) {
    for (auto& [id, w] : windows_)
      if (w.window == window) return &w;
    return nullptr;
  }
  XWindow* byId(uint32_t id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
  }

  void connectionLost() {
    if (gone_) return;
    gone_ = true;
    push(InputKind::Close);
  }

  // One Close however many close signals come: the window system keeps to it until the run
  // ends.
  void handleSignals() {
    if (x11::takeCloseRequests() > 0 && !closeSent_) {
      closeSent_ = true;
      push(InputKind::Close);
    }
  }

  void readEvents();
  void handleEvent(xcb_generic_event_t* event);
  void handleConfigure(const xcb_configure_notify_event_t& configure);
  void handleButton(const xcb_button_press_event_t& button, bool press);
  void handleMotion(const xcb_motion_notify_event_t& motion);
  void handleScreenChange();
  void pushMouse(XWindow& window, int rootX, int rootY, int button, MouseAction action);
  void configure(XWindow& window, const DeviceRect& rect);
  DeviceRect keptToWorkArea(const TopLevelInfo& info, const DeviceRect& rect);
  void showOrHide(XWindow& window, bool visible);
  void updateGrab();
  void keepFocusOnWanted();
  XWindow* wantedFocus();

  std::unique_ptr<x11::Display> display_;
  std::unique_ptr<x11::Keyboard> keyboard_;
  x11::ImageWriter images_;
  x11::Clipboard clipboard_;
  x11::ScreenLayout layout_;
  bool windowManager_ = false;
  std::map<uint32_t, XWindow> windows_;
  std::vector<uint32_t> stacking_;  // bottom to top, as the core last said
  std::deque<InputEvent> pending_;
  xcb_window_t focused_ = 0;     // the X focus, as the server last said
  xcb_window_t focusAsked_ = 0;  // where we last put it
  bool grabbing_ = false;
  bool gone_ = false;
  bool closeSent_ = false;
};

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
      if (w->surfaceCurrent()) {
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
      if (property.window == display_->root() && property.atom == display_->atoms()._NET_WORKAREA)
        layout_ = x11::readScreenLayout(*display_);  // the scale stays the one we started with
      return;
    }
    default: return;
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
  const x11::LogicalRect r = x11::logicalRectOf(layout_, actual);
  InputEvent e;
  e.kind = InputKind::WindowGeometry;
  e.window = w->id;
  e.rect = {r.x, r.y, r.width, r.height};
  push(e);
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
  x11::ScreenLayout layout = x11::readScreenLayout(*display_);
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
      configure(w, x11::deviceRectOf(layout_, r.x, r.y, r.width, r.height));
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

void X11Backend::configure(XWindow& w, const DeviceRect& rect) {
  if (rect == w.placed) return;
  w.placed = rect;
  if (!w.popup()) x11::setNormalHints(*display_, w.window, rect, w.info.sizable);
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
  if (windowManager_) x11::requestActivation(*display_, w->window);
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
  const x11::LogicalRect r = x11::logicalRectOf(layout_, kept);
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
      info,
      x11::deviceRectOf(layout_, info.rect.x, info.rect.y, info.rect.width, info.rect.height));
  XWindow* w = byId(info.id);
  if (!w) {
    XWindow created;
    created.id = info.id;
    created.info = info;
    created.placed = rect;
    XWindow* owner = info.owner ? byId(info.owner) : nullptr;
    x11::createXWindow(*display_, created, owner ? owner->window : 0);
    w = &windows_.emplace(info.id, created).first->second;
    showOrHide(*w, info.visible);
    return;
  }
  if (info.title != w->info.title) x11::setWindowTitle(*display_, w->window, info.title);
  if (info.modal != w->info.modal) x11::setModal(*display_, *w, info.modal, windowManager_);
  const bool sizableChanged = info.sizable != w->info.sizable;
  w->info = info;
  if (sizableChanged) x11::setNormalHints(*display_, w->window, w->placed, info.sizable);
  configure(*w, rect);
  showOrHide(*w, info.visible);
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
  if (!w->viewable) return;
  if (w->sendWhole) {
    images_.put(w->window, surface, {0, 0, surface.width, surface.height});
    w->sendWhole = false;
    return;
  }
  for (const PixelRect& rect : damage) images_.put(w->window, surface, rect);
}

}  // namespace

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
  auto backend = std::make_unique<X11Backend>(std::move(display), std::move(keyboard));
  if (!pixel::installPixelPath(backend->pixelScale(), &why)) {
    backend->shutdown();
    return nullptr;
  }
  return backend;
}

}  // namespace pm
