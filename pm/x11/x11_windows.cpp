// x11_windows.cpp: creating top-level X windows and setting what window managers read (ICCCM
// and the freedesktop.org window manager hints).
#include "pm/x11/x11_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "pm/x11/x11_clipboard.h"

// The window icon, as _NET_WM_ICON wants it (width, height, then ARGB rows, for each size):
// defined by the executable that has one, generated from its SVG at build time.
extern "C" {
extern const uint32_t pm_x11_window_icon[] __attribute__((weak));
extern const uint32_t pm_x11_window_icon_words __attribute__((weak));
}

namespace pm::x11 {
namespace {

// ICCCM WM_SIZE_HINTS flags and WM_HINTS flags.
constexpr uint32_t kUSPosition = 1, kUSSize = 2, kPPosition = 4, kPSize = 8, kPMinSize = 16,
                   kPMaxSize = 32, kPWinGravity = 512;
constexpr uint32_t kInputHint = 1, kStateHint = 2;
constexpr uint32_t kMotifDecorationsFlag = 2;
constexpr uint32_t kNetWmStateRemove = 0, kNetWmStateAdd = 1;

void setAtomProperty(Display& display, xcb_window_t window, xcb_atom_t property,
                     const std::vector<xcb_atom_t>& values) {
  xcb_change_property(display.connection(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM,
                      32, static_cast<uint32_t>(values.size()), values.data());
}

void setCardinals(Display& display, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  const uint32_t* values, uint32_t count) {
  xcb_change_property(display.connection(), XCB_PROP_MODE_REPLACE, window, property, type, 32,
                      count, values);
}

xcb_atom_t windowTypeOf(const Atoms& atoms, const TopLevelInfo& info) {
  switch (info.kind) {
    case TopLevelKind::Dialog:
    case TopLevelKind::MessageBox: return atoms._NET_WM_WINDOW_TYPE_DIALOG;
    case TopLevelKind::Menu:
      // A menu with an owner drops from the action bar; one without is the pop-up menu.
      return info.owner ? atoms._NET_WM_WINDOW_TYPE_DROPDOWN_MENU
                        : atoms._NET_WM_WINDOW_TYPE_POPUP_MENU;
    default: return atoms._NET_WM_WINDOW_TYPE_NORMAL;
  }
}

// WM_CLASS: the program's name and the same capitalised, as X programs have always set it.
std::string windowClass() {
  std::string name = program_invocation_short_name;
  std::string klass = name;
  if (!klass.empty() && klass[0] >= 'a' && klass[0] <= 'z')
    klass[0] = static_cast<char>(klass[0] - 32);
  return name + '\0' + klass + '\0';
}

void clientMessageToRoot(Display& display, xcb_window_t window, xcb_atom_t type,
                         const uint32_t (&data)[5]) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::memcpy(message.data.data32, data, sizeof data);
  xcb_send_event(display.connection(), 0, display.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

}  // namespace

void createXWindow(Display& display, XWindow& window, xcb_window_t transientFor) {
  xcb_connection_t* c = display.connection();
  const Atoms& atoms = display.atoms();
  const DeviceRect& r = window.placed;
  window.window = xcb_generate_id(c);
  const uint32_t events =
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
      XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_PROPERTY_CHANGE;
  // The window's background is never painted by the server: what shows is always the surface.
  const uint32_t values[] = {
      0, 0, window.popup() ? 1u : 0u, window.popup() ? 1u : 0u, events, display.colormap()};
  xcb_create_window(c, display.depth(), window.window, display.root(), static_cast<int16_t>(r.x),
                    static_cast<int16_t>(r.y), static_cast<uint16_t>(std::max(r.width, 1)),
                    static_cast<uint16_t>(std::max(r.height, 1)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    display.visual(),
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                        XCB_CW_SAVE_UNDER | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                    values);

  setWindowTitle(display, window.window, window.info.title);
  const std::string klass = windowClass();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                      8, static_cast<uint32_t>(klass.size()), klass.data());
  const uint32_t pid = static_cast<uint32_t>(getpid());
  setCardinals(display, window.window, atoms._NET_WM_PID, XCB_ATOM_CARDINAL, &pid, 1);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window.window, XCB_ATOM_WM_CLIENT_MACHINE,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(std::strlen(host)), host);
  }
  setAtomProperty(display, window.window, atoms.WM_PROTOCOLS, {atoms.WM_DELETE_WINDOW});
  setAtomProperty(display, window.window, atoms._NET_WM_WINDOW_TYPE,
                  {windowTypeOf(atoms, window.info)});
  const uint32_t motif[5] = {kMotifDecorationsFlag, 0, 0, 0, 0};
  setCardinals(display, window.window, atoms._MOTIF_WM_HINTS, atoms._MOTIF_WM_HINTS, motif, 5);
  const uint32_t hints[9] = {kInputHint | kStateHint, 1, kNormalState, 0, 0, 0, 0, 0, 0};
  setCardinals(display, window.window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints, 9);
  setNormalHints(display, window.window, r, window.info.sizable);
  if (transientFor) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window.window, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &transientFor);
  }
  if (window.info.modal)
    setAtomProperty(display, window.window, atoms._NET_WM_STATE, {atoms._NET_WM_STATE_MODAL});
  if (&pm_x11_window_icon_words != nullptr && pm_x11_window_icon != nullptr) {
    setCardinals(display, window.window, atoms._NET_WM_ICON, XCB_ATOM_CARDINAL, pm_x11_window_icon,
                 pm_x11_window_icon_words);
  }
}

void setWindowTitle(Display& display, xcb_window_t window, const std::string& utf8) {
  xcb_connection_t* c = display.connection();
  const std::string latin1 = latin1FromUtf8(utf8);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(latin1.size()), latin1.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, display.atoms()._NET_WM_NAME,
                      display.atoms().UTF8_STRING, 8, static_cast<uint32_t>(utf8.size()),
                      utf8.data());
}

void setNormalHints(Display& display, xcb_window_t window, const DeviceRect& rect, bool sizable) {
  uint32_t hints[18] = {};
  hints[0] = kUSPosition | kPPosition | kUSSize | kPSize | kPWinGravity;
  hints[1] = static_cast<uint32_t>(rect.x);
  hints[2] = static_cast<uint32_t>(rect.y);
  hints[3] = static_cast<uint32_t>(rect.width);
  hints[4] = static_cast<uint32_t>(rect.height);
  if (!sizable) {
    hints[0] |= kPMinSize | kPMaxSize;
    hints[5] = hints[7] = static_cast<uint32_t>(rect.width);
    hints[6] = hints[8] = static_cast<uint32_t>(rect.height);
  }
  hints[17] = XCB_GRAVITY_NORTH_WEST;
  setCardinals(display, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints, 18);
}

void setModal(Display& display, const XWindow& window, bool modal, bool haveWindowManager) {
  const Atoms& atoms = display.atoms();
  if (!window.mapped || !haveWindowManager) {
    std::vector<xcb_atom_t> state;
    if (modal) state.push_back(atoms._NET_WM_STATE_MODAL);
    setAtomProperty(display, window.window, atoms._NET_WM_STATE, state);
    return;
  }
  const uint32_t data[5] = {modal ? kNetWmStateAdd : kNetWmStateRemove, atoms._NET_WM_STATE_MODAL,
                            0, 1, 0};
  clientMessageToRoot(display, window.window, atoms._NET_WM_STATE, data);
}

void requestIconify(Display& display, xcb_window_t window) {
  const uint32_t data[5] = {kIconicState, 0, 0, 0, 0};
  clientMessageToRoot(display, window, display.atoms().WM_CHANGE_STATE, data);
}

void requestActivation(Display& display, xcb_window_t window) {
  const uint32_t data[5] = {1, display.lastTime, 0, 0, 0};  // 1: asked by an application
  clientMessageToRoot(display, window, display.atoms()._NET_ACTIVE_WINDOW, data);
}

}  // namespace pm::x11
