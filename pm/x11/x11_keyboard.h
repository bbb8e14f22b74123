// x11_keyboard.h: keys through xkbcommon: the server's keymap and layout (followed when they
// change), dead keys and compose sequences from the locale's compose table, and each key
// turned into the window system's KeyInput.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "pm/backend/backend.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace pm::x11 {

// What a keysym and the modifiers make, as the window system takes keys: special keys as a
// VK_*, characters as Unicode, modifiers beside them. nullopt for keys that make nothing
// (modifiers alone, unknown keysyms).
std::optional<KeyInput> keyForKeysym(uint32_t keysym, bool shift, bool ctrl, bool alt);

class Keyboard {
 public:
  Keyboard() = default;
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Sets up the XKB extension and asks for the keymap's changes; false when the server has no
  // usable XKB. The keymap and the compose table are read at the first key: together they
  // take several milliseconds, which the first window need not wait for.
  bool start(xcb_connection_t* connection);
  uint8_t firstEvent() const { return firstEvent_; }
  // An XKB event (keymap or state change).
  void handleXkbEvent(const xcb_generic_event_t* event);
  // A key press: the key it makes, if any (a dead key or an unfinished compose makes none).
  std::optional<KeyInput> press(xcb_keycode_t keycode);

 private:
  bool loadKeymap();
  void loadAtFirstKey();
  bool loaded_ = false;

  xcb_connection_t* connection_ = nullptr;
  int32_t deviceId_ = -1;
  uint8_t firstEvent_ = 0;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* composeTable_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
};

}  // namespace pm::x11
