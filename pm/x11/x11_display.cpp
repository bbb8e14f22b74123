// x11_display.cpp: connecting, the visual, the atoms and the extensions.
#include "pm/x11/x11_display.h"

#include <xcb/randr.h>
#include <xcb/shm.h>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace pm::x11 {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

bool isXrgb(const xcb_visualtype_t& visual) {
  return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == kRed &&
         visual.green_mask == kGreen && visual.blue_mask == kBlue;
}

// The depth's images are 32 bits a pixel: the surfaces' words go out as they are.
bool thirtyTwoBitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
  }
  return false;
}

}  // namespace

std::unique_ptr<Display> Display::open(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "no X display (DISPLAY is not set)";
    return nullptr;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    why = std::string("cannot open the X display ") + name;
    return nullptr;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection);
  xcb_screen_t* screen = nullptr;
  auto it = xcb_setup_roots_iterator(setup);
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
    if (i == screenNumber) screen = it.data;
  }
  if (screen == nullptr) {
    xcb_disconnect(connection);
    why = std::string("the X display ") + name + " has no such screen";
    return nullptr;
  }
  std::unique_ptr<Display> display(new Display(connection, screen));
  if (!display->chooseVisual(why)) return nullptr;
  display->swapBytes_ = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) !=
                        (std::endian::native == std::endian::little);
  display->maximumRequestBytes_ = xcb_get_maximum_request_length(connection) * 4u;
  display->internAtoms();
  display->queryExtensions();
  return display;
}

Display::~Display() {
  if (ownColormap_ && !broken()) xcb_free_colormap(connection_, colormap_);
  xcb_disconnect(connection_);
}

// The root window's visual when it is 24-bit TrueColor with red, green and blue in the usual
// bytes (every X server of today), else another such visual of the screen with a colormap of
// its own; a screen without one (8-bit, 16-bit) cannot show the surfaces.
bool Display::chooseVisual(std::string& why) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem;
       xcb_depth_next(&depths)) {
    const uint8_t depth = depths.data->depth;
    if ((depth != 24 && depth != 32) || !thirtyTwoBitsPerPixel(setup, depth)) continue;
    for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
      if (!isXrgb(*v.data)) continue;
      if (v.data->visual_id == screen_->root_visual) {
        visual_ = v.data->visual_id;
        depth_ = depth;
        colormap_ = screen_->default_colormap;
        return true;
      }
      if (visual_ == 0 && depth == 24) {
        visual_ = v.data->visual_id;
        depth_ = depth;
      }
    }
  }
  if (visual_ == 0) {
    why = "the X display has no 24-bit TrueColor visual";
    return false;
  }
  colormap_ = xcb_generate_id(connection_);
  xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root, visual_);
  ownColormap_ = true;
  return true;
}

void Display::internAtoms() {
  static constexpr const char* kNames[] = {
#define PM_X11_ATOM_NAME(name) #name,
      PM_X11_ATOMS(PM_X11_ATOM_NAME)
#undef PM_X11_ATOM_NAME
  };
  constexpr size_t kCount = sizeof kNames / sizeof kNames[0];
  static_assert(sizeof(Atoms) == kCount * sizeof(xcb_atom_t));
  xcb_intern_atom_cookie_t cookies[kCount];
  for (size_t i = 0; i < kCount; ++i) {
    cookies[i] =
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
  }
  xcb_atom_t* fields = reinterpret_cast<xcb_atom_t*>(&atoms_);
  for (size_t i = 0; i < kCount; ++i) {
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr)) {
      fields[i] = reply->atom;
      std::free(reply);
    }
  }
}

// MIT-SHM only where the server can reach our memory (it runs on this machine); RandR 1.5
// for the monitors.
void Display::queryExtensions() {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
  xcb_shm_query_version_cookie_t shmCookie{};
  xcb_randr_query_version_cookie_t randrCookie{};
  if (shm && shm->present) shmCookie = xcb_shm_query_version(connection_);
  if (randr && randr->present) randrCookie = xcb_randr_query_version(connection_, 1, 5);
  if (shm && shm->present) {
    if (auto* reply = xcb_shm_query_version_reply(connection_, shmCookie, nullptr)) {
      hasShm_ = true;
      std::free(reply);
    }
  }
  if (randr && randr->present) {
    if (auto* reply = xcb_randr_query_version_reply(connection_, randrCookie, nullptr)) {
      if (reply->major_version > 1 || (reply->major_version == 1 && reply->minor_version >= 5))
        randrFirstEvent_ = randr->first_event;
      std::free(reply);
    }
  }
}

// A window manager that went away may leave its check window's name on the root: it counts
// only while that window lives and names itself (the freedesktop.org convention).
xcb_window_t Display::windowManager() const {
  const auto checkWindowOf = [this](xcb_window_t window) -> xcb_window_t {
    const std::string check =
        readProperty(connection_, window, atoms_._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
    if (check.size() < 4) return 0;
    xcb_window_t named = 0;
    std::memcpy(&named, check.data(), 4);
    return named;
  };
  const xcb_window_t window = checkWindowOf(root());
  return window != 0 && checkWindowOf(window) == window ? window : 0;
}

std::string readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type, uint32_t longs) {
  auto cookie = xcb_get_property(connection, 0, window, property, type, 0, longs);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (reply == nullptr) return {};
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

}  // namespace pm::x11
