// terminal_keys.cpp: the key tables. The main Enter key is VK_NEWLINE and the keypad's is
// VK_ENTER, as on PM; the window system treats both as Enter.
#include "pm/terminal/terminal_keys.h"

#include <string>

#include "pm/core/pm_core.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace pm::terminal {
namespace {

KeyInput virtualKey(uint16_t vk, bool shift = false, bool ctrl = false, bool alt = false) {
  KeyInput key;
  key.vk = vk;
  key.ch = vk == VK_SPACE ? U' ' : 0;
  key.shift = shift;
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

struct CodeEntry {
  int code;
  uint16_t vk;
  bool shift;
};

// clang-format off
const CodeEntry kCodes[] = {
    {KEY_UP, VK_UP, false},           {KEY_DOWN, VK_DOWN, false},
    {KEY_LEFT, VK_LEFT, false},       {KEY_RIGHT, VK_RIGHT, false},
    {KEY_HOME, VK_HOME, false},       {KEY_END, VK_END, false},
    {KEY_PPAGE, VK_PAGEUP, false},    {KEY_NPAGE, VK_PAGEDOWN, false},
    {KEY_IC, VK_INSERT, false},       {KEY_DC, VK_DELETE, false},
    {KEY_BACKSPACE, VK_BACKSPACE, false}, {KEY_ENTER, VK_ENTER, false},
    {KEY_BTAB, VK_BACKTAB, true},     {KEY_SR, VK_UP, true},
    {KEY_SF, VK_DOWN, true},          {KEY_SLEFT, VK_LEFT, true},
    {KEY_SRIGHT, VK_RIGHT, true},     {KEY_SHOME, VK_HOME, true},
    {KEY_SEND, VK_END, true},         {KEY_SPREVIOUS, VK_PAGEUP, true},
    {KEY_SNEXT, VK_PAGEDOWN, true},   {KEY_SIC, VK_INSERT, true},
    {KEY_SDC, VK_DELETE, true},       {KEY_A1, VK_HOME, false},
    {KEY_A3, VK_PAGEUP, false},       {KEY_C1, VK_END, false},
    {KEY_C3, VK_PAGEDOWN, false},     {KEY_BEG, VK_HOME, false},
};
// clang-format on

// xterm's names for modified cursor and editing keys; the suffix 2-8 is 1 + the modifier bits
// (1 Shift, 2 Alt, 4 Ctrl).
struct ModifiedName {
  const char* name;
  uint16_t vk;
};
// clang-format off
const ModifiedName kModifiedNames[] = {
    {"kUP", VK_UP},     {"kDN", VK_DOWN},      {"kLFT", VK_LEFT},   {"kRIT", VK_RIGHT},
    {"kHOM", VK_HOME},  {"kEND", VK_END},      {"kIC", VK_INSERT},  {"kDC", VK_DELETE},
    {"kPRV", VK_PAGEUP}, {"kNXT", VK_PAGEDOWN},
};
// clang-format on

}  // namespace

KeyInput keyForCharacter(char32_t ch) {
  switch (ch) {
    case 0x0D:
    case 0x0A:
      return virtualKey(VK_NEWLINE);
    case 0x09:
      return virtualKey(VK_TAB);
    case 0x08:
    case 0x7F:
      return virtualKey(VK_BACKSPACE);
    case 0x1B:
      return virtualKey(VK_ESC);
    case 0x20:
      return virtualKey(VK_SPACE);
    case 0x00:
      return virtualKey(VK_SPACE, false, true);  // Ctrl+Space
    default:
      break;
  }
  KeyInput key;
  if (ch < 0x20) {
    key.ctrl = true;
    key.ch = ch <= 0x1A ? U'a' + (ch - 1) : U'\\' + (ch - 0x1C);  // Ctrl+\ ] ^ _
  } else {
    key.ch = ch;
  }
  return key;
}

void KeyMap::loadModifiedKeys() {
  modifiedLoaded_ = true;
  modified_.clear();
  for (const ModifiedName& base : kModifiedNames) {
    for (int suffix = 2; suffix <= 8; ++suffix) {
      const std::string name = base.name + std::to_string(suffix);
      const char* sequence = tigetstr(name.c_str());
      if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
      const int code = key_defined(sequence);
      if (code <= 0) continue;
      const int modifiers = suffix - 1;
      modified_.push_back(
          {code, virtualKey(base.vk, modifiers & 1, (modifiers & 4) != 0, (modifiers & 2) != 0)});
    }
  }
}

bool KeyMap::keyForCode(int code, KeyInput& key) {
  // F1-F12; xterm sends F13-F63 for F1-F12 with Shift, Ctrl, Ctrl+Shift, Alt and Alt+Shift.
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    const int index = code - KEY_F(1);
    const int modifier = index / 12;
    static constexpr bool kShift[] = {false, true, false, true, false, true};
    static constexpr bool kCtrl[] = {false, false, true, true, false, false};
    static constexpr bool kAlt[] = {false, false, false, false, true, true};
    key = virtualKey(static_cast<uint16_t>(VK_F1 + index % 12), kShift[modifier], kCtrl[modifier],
                     kAlt[modifier]);
    return true;
  }
  for (const CodeEntry& entry : kCodes) {
    if (entry.code == code) {
      key = virtualKey(entry.vk, entry.shift);
      return true;
    }
  }
  if (!modifiedLoaded_) loadModifiedKeys();
  for (const auto& [modifiedCode, modifiedKey] : modified_) {
    if (modifiedCode == code) {
      key = modifiedKey;
      return true;
    }
  }
  return false;
}

}  // namespace pm::terminal
