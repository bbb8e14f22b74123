// x11_display.h: the connection to the X server and what every part of the X backend shares:
// the screen, the visual windows and images use, the atoms, and which extensions the server
// has. Only pm/x11 includes XCB.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

namespace pm::x11 {

// Every atom the backend names, interned in one round trip at start.
// clang-format off
#define PM_X11_ATOMS(X)                                                                   \
  X(WM_PROTOCOLS) X(WM_DELETE_WINDOW) X(WM_CHANGE_STATE) X(WM_STATE) X(UTF8_STRING)          \
  X(_NET_WM_NAME) X(_NET_WM_ICON_NAME) X(_NET_WM_PID) X(_NET_WM_ICON) X(_MOTIF_WM_HINTS)     \
  X(_NET_WM_WINDOW_TYPE) X(_NET_WM_WINDOW_TYPE_NORMAL) X(_NET_WM_WINDOW_TYPE_DIALOG)         \
  X(_NET_WM_WINDOW_TYPE_POPUP_MENU) X(_NET_WM_WINDOW_TYPE_DROPDOWN_MENU) X(_NET_WM_STATE)    \
  X(_NET_WM_STATE_MODAL) X(_NET_WM_STATE_MAXIMIZED_VERT) X(_NET_WM_STATE_MAXIMIZED_HORZ)     \
  X(_NET_WM_STATE_HIDDEN) X(_NET_WORKAREA) X(_NET_ACTIVE_WINDOW) X(_NET_SUPPORTING_WM_CHECK) \
  X(CLIPBOARD) X(TARGETS) X(TEXT) X(PM_PASTE)
// clang-format on

struct Atoms {
#define PM_X11_ATOM_FIELD(name) xcb_atom_t name = XCB_ATOM_NONE;
  PM_X11_ATOMS(PM_X11_ATOM_FIELD)
#undef PM_X11_ATOM_FIELD
};

class Display {
 public:
  // Connects to the display the X library finds (DISPLAY); nullptr with a one-line reason.
  static std::unique_ptr<Display> open(std::string& why);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  xcb_screen_t* screen() const { return screen_; }
  xcb_window_t root() const { return screen_->root; }
  xcb_visualid_t visual() const { return visual_; }
  xcb_colormap_t colormap() const { return colormap_; }
  uint8_t depth() const { return depth_; }
  const Atoms& atoms() const { return atoms_; }
  // Pixels go out as 32-bit words in the server's byte order: true when that is not ours.
  bool swapBytes() const { return swapBytes_; }
  // The largest request the server takes, in bytes (BIG-REQUESTS counted).
  uint32_t maximumRequestBytes() const { return maximumRequestBytes_; }
  bool hasShm() const { return hasShm_; }
  bool hasRandr() const { return randrFirstEvent_ != 0; }
  uint8_t randrFirstEvent() const { return randrFirstEvent_; }
  // The connection broke (the server went away): every later request is void.
  bool broken() const { return xcb_connection_has_error(connection_) != 0; }
  int fd() const { return xcb_get_file_descriptor(connection_); }
  // The window manager's check window, or 0 when none runs.
  xcb_window_t windowManager() const;
  // The server's time of the last event that carried one, for selections and grabs.
  xcb_timestamp_t lastTime = XCB_CURRENT_TIME;

 private:
  Display(xcb_connection_t* connection, xcb_screen_t* screen)
      : connection_(connection), screen_(screen) {}
  bool chooseVisual(std::string& why);
  void internAtoms();
  void queryExtensions();

  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
  xcb_visualid_t visual_ = 0;
  xcb_colormap_t colormap_ = 0;
  uint8_t depth_ = 24;
  bool ownColormap_ = false;
  bool swapBytes_ = false;
  uint32_t maximumRequestBytes_ = 0;
  bool hasShm_ = false;
  uint8_t randrFirstEvent_ = 0;
  Atoms atoms_;
};

// Reads a property of up to `longs` 32-bit units; empty when it is not there.
std::string readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type, uint32_t longs = 4096);

}  // namespace pm::x11
