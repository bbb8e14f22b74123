// x11_backend.h: the X11 backend's class, shared by its two files: x11_backend.cpp (the events
// from the server and the input they make) and x11_top_levels.cpp (the top-level windows the
// core tells it about: made, placed, stacked, shown, focused and drawn).
#pragma once

#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm/backend/backend.h"
#include "pm/pixel/pixel_path.h"
#include "pm/x11/x11_clipboard.h"
#include "pm/x11/x11_display.h"
#include "pm/x11/x11_image.h"
#include "pm/x11/x11_keyboard.h"
#include "pm/x11/x11_screen.h"
#include "pm/x11/x11_signals.h"
#include "pm/x11/x11_windows.h"

namespace pm::x11 {

uint64_t nowMs();
int floorDiv(int a, int b);

class X11Backend final : public Backend {
 public:
  X11Backend(std::unique_ptr<Display> display, std::unique_ptr<Keyboard> keyboard)
      : display_(std::move(display)),
        keyboard_(std::move(keyboard)),
        images_(*display_),
        clipboard_(*display_) {
    layout_ = readScreenLayout(*display_);
    windowManagerChanged();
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
  int desktopWidth() const override { return desktopWidthOf(layout_); }
  int desktopHeight() const override { return desktopHeightOf(layout_); }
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
    if (closeRequestsPending()) handleSignals();
    readEvents();
    return !pending_.empty();
  }

  bool waitEvent(InputEvent& event, int timeoutMs) override {
    const uint64_t deadline = nowMs() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (closeRequestsPending()) handleSignals();
      if (live()) readEvents();
      if (pending_.empty() && live()) keepFocusOnWanted();
      // A display that is gone gives nothing more: a program still waiting once its close
      // was handled is asked again, and the window system ends the run.
      if (pending_.empty() && gone_) push(InputKind::Close);
      if (pending_.empty() && emergencyExitRequested()) _exit(128 + SIGINT);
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
      pollfd fds[2] = {{signalWakeFd(), POLLIN, 0}, {live() ? display_->fd() : -1, POLLIN, 0}};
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
    removeSignalHandlers();
    if (emergencyExitRequested()) _exit(128 + SIGINT);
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
  // A frame minimized in the core while a window manager runs: its X window is iconified,
  // kept at its place and size, and not drawn (the core's minimized picture is not shown).
  bool iconifiedByManager(const TopLevelInfo& info) const {
    return windowManager_ != 0 && info.kind == TopLevelKind::Frame && info.minimized;
  }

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
    if (takeCloseRequests() > 0 && !closeSent_) {
      closeSent_ = true;
      push(InputKind::Close);
    }
  }

  void readEvents();
  void handleEvent(xcb_generic_event_t* event);
  void handleConfigure(const xcb_configure_notify_event_t& configure);
  void handleWmState(XWindow& window);
  void windowManagerChanged();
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

  std::unique_ptr<Display> display_;
  std::unique_ptr<Keyboard> keyboard_;
  ImageWriter images_;
  Clipboard clipboard_;
  ScreenLayout layout_;
  xcb_window_t windowManager_ = 0;  // its check window, or 0 when none runs
  std::map<uint32_t, XWindow> windows_;
  std::vector<uint32_t> stacking_;  // bottom to top, as the core last said
  std::deque<InputEvent> pending_;
  xcb_window_t focused_ = 0;     // the X focus, as the server last said
  xcb_window_t focusAsked_ = 0;  // where we last put it
  bool grabbing_ = false;
  bool gone_ = false;
  bool closeSent_ = false;
};

}  // namespace pm::x11
