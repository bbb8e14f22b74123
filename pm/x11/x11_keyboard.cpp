// x11_keyboard.cpp: xkbcommon-x11's keymap and state, the compose table of the locale, and the
// table of special keys. The main Enter key is VK_NEWLINE and the keypad's VK_ENTER, as on PM.
#include "pm/x11/x11_keyboard.h"

// xcb/xkb.h names a field "explicit", which C++ reserves.
#define explicit explicit_components
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>

#include "pm/core/pm_core.h"

namespace pm::x11 {
namespace {

struct SpecialKey {
  uint32_t keysym;
  uint16_t vk;
};

constexpr SpecialKey kSpecialKeys[] = {
    {XKB_KEY_BackSpace, VK_BACKSPACE},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_BACKTAB},
    {XKB_KEY_Return, VK_NEWLINE},
    {XKB_KEY_KP_Enter, VK_ENTER},
    {XKB_KEY_Escape, VK_ESC},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_KP_Delete, VK_DELETE},
    {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_KP_Insert, VK_INSERT},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_KP_Left, VK_LEFT},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_KP_Right, VK_RIGHT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_KP_Down, VK_DOWN},
    {XKB_KEY_Prior, VK_PAGEUP},
    {XKB_KEY_KP_Prior, VK_PAGEUP},
    {XKB_KEY_Next, VK_PAGEDOWN},
    {XKB_KEY_KP_Next, VK_PAGEDOWN},
    {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_KP_Space, VK_SPACE},
    {XKB_KEY_Pause, VK_PAUSE},
    {XKB_KEY_Print, VK_PRINTSCRN},
};

}  // namespace

std::optional<KeyInput> keyForKeysym(uint32_t keysym, bool shift, bool ctrl, bool alt) {
  KeyInput key;
  key.shift = shift;
  key.ctrl = ctrl;
  key.alt = alt;
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) {
    key.vk = static_cast<uint16_t>(VK_F1 + (keysym - XKB_KEY_F1));
    return key;
  }
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.keysym != keysym) continue;
    key.vk = special.vk;
    if (special.vk == VK_SPACE) key.ch = U' ';
    if (special.vk == VK_BACKTAB) key.shift = true;  // Shift+Tab, whatever else is down
    return key;
  }
  // The character the key makes without Ctrl's control-code rule: Ctrl+C is 'c' with ctrl.
  const uint32_t ch = xkb_keysym_to_utf32(keysym);
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  key.ch = ch;
  return key;
}

Keyboard::~Keyboard() {
  xkb_compose_state_unref(compose_);
  xkb_compose_table_unref(composeTable_);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

bool Keyboard::start(xcb_connection_t* connection) {
  connection_ = connection;
  if (!xkb_x11_setup_xkb_extension(
          connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent_, nullptr)) {
    return false;
  }
  deviceId_ = xkb_x11_get_core_keyboard_device_id(connection);
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (deviceId_ < 0 || context_ == nullptr) return false;

  const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                          XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                            XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                            XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                            XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events(connection, static_cast<xcb_xkb_device_spec_t>(deviceId_), events, 0,
                        events, mapParts, mapParts, nullptr);
  // A held key repeats as presses alone, without the release X would put between them.
  xcb_xkb_per_client_flags(connection, static_cast<xcb_xkb_device_spec_t>(deviceId_),
                           XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                           XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
  return true;
}

void Keyboard::loadAtFirstKey() {
  if (loaded_) return;
  loaded_ = true;
  loadKeymap();
  // Dead keys and Compose as the user's locale has them; none when it has no table.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  composeTable_ = xkb_compose_table_new_from_locale(context_, locale ? locale : "C",
                                                    XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

bool Keyboard::loadKeymap() {
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(context_, connection_, deviceId_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return false;
  xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, deviceId_);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return false;
  }
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
  return true;
}

void Keyboard::handleXkbEvent(const xcb_generic_event_t* event) {
  // Every XKB event has its own kind in the byte after the response type.
  const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
  switch (kind) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY: loadKeymap(); break;
    case XCB_XKB_STATE_NOTIFY: {
      const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
      if (state_) {
        xkb_state_update_mask(state_, state->baseMods, state->latchedMods, state->lockedMods,
                              static_cast<xkb_layout_index_t>(state->baseGroup),
                              static_cast<xkb_layout_index_t>(state->latchedGroup),
                              state->lockedGroup);
      }
      break;
    }
    default: break;
  }
}

std::optional<KeyInput> Keyboard::press(xcb_keycode_t keycode) {
  loadAtFirstKey();
  if (state_ == nullptr) return std::nullopt;
  xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, keycode);
  if (compose_ && xkb_compose_state_feed(compose_, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose_)) {
      case XKB_COMPOSE_COMPOSING:
        return std::nullopt;  // a dead key or a Compose sequence under way
      case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(compose_); return std::nullopt;
      case XKB_COMPOSE_COMPOSED:
        keysym = xkb_compose_state_get_one_sym(compose_);
        xkb_compose_state_reset(compose_);
        break;
      case XKB_COMPOSE_NOTHING: break;
    }
  }
  const auto active = [this](const char* name) {
    return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  return keyForKeysym(keysym, active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL),
                      active(XKB_MOD_NAME_ALT));
}

}  // namespace pm::x11
