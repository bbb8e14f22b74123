// terminal_keys.cpp: the key tables, the description's part read from terminfo. The main Enter key
// is VK_NEWLINE and the keypad's is VK_ENTER, as on PM; the window system treats both as Enter.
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

struct NamedKey {
  const char* name;  // the terminfo name of the string the key sends
  uint16_t vk;
  bool shift;
};

// clang-format off
const NamedKey kNamedKeys[] = {
    {"kcuu1", VK_UP, false},     {"kcud1", VK_DOWN, false},    {"kcub1", VK_LEFT, false},
    {"kcuf1", VK_RIGHT, false},  {"khome", VK_HOME, false},    {"kend", VK_END, false},
    {"kpp", VK_PAGEUP, false},   {"knp", VK_PAGEDOWN, false},  {"kich1", VK_INSERT, false},
    {"kdch1", VK_DELETE, false}, {"kbs", VK_BACKSPACE, false}, {"kent", VK_ENTER, false},
    {"kcbt", VK_BACKTAB, true},  {"kri", VK_UP, true},         {"kind", VK_DOWN, true},
    {"kLFT", VK_LEFT, true},     {"kRIT", VK_RIGHT, true},     {"kHOM", VK_HOME, true},
    {"kEND", VK_END, true},      {"kPRV", VK_PAGEUP, true},    {"kNXT", VK_PAGEDOWN, true},
    {"kIC", VK_INSERT, true},    {"kDC", VK_DELETE, true},     {"ka1", VK_HOME, false},
    {"ka3", VK_PAGEUP, false},   {"kc1", VK_END, false},       {"kc3", VK_PAGEDOWN, false},
    {"kbeg", VK_HOME, false},
};
// clang-format on

// The terminal's string of that name, or nullptr.
const char* terminalString(const std::string& name) {
  const char* value = tigetstr(name.c_str());
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

}  // namespace

KeyInput keyForCharacter(char32_t ch) {
  switch (ch) {
    case 0x0D:
    case 0x0A: return virtualKey(VK_NEWLINE);
    case 0x09: return virtualKey(VK_TAB);
    case 0x08:
    case 0x7F: return virtualKey(VK_BACKSPACE);
    case 0x1B: return virtualKey(VK_ESC);
    case 0x20: return virtualKey(VK_SPACE);
    case 0x00: return virtualKey(VK_SPACE, false, true);  // Ctrl+Space
    default: break;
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

std::vector<std::pair<std::string, KeyInput>> keySequences() {
  std::vector<std::pair<std::string, KeyInput>> sequences;
  for (const NamedKey& key : kNamedKeys)
    if (const char* sequence = terminalString(key.name))
      sequences.push_back({sequence, virtualKey(key.vk, key.shift)});
  // F1-F12; xterm's description names F13-F63 for F1-F12 with Shift, Ctrl, Ctrl+Shift, Alt and
  // Alt+Shift.
  static constexpr bool kShift[] = {false, true, false, true, false, true};
  static constexpr bool kCtrl[] = {false, false, true, true, false, false};
  static constexpr bool kAlt[] = {false, false, false, false, true, true};
  for (int index = 0; index < 63; ++index) {
    const char* sequence = terminalString("kf" + std::to_string(index + 1));
    if (sequence == nullptr) continue;
    const int modifier = index / 12;
    sequences.push_back({sequence, virtualKey(static_cast<uint16_t>(VK_F1 + index % 12),
                                              kShift[modifier], kCtrl[modifier], kAlt[modifier])});
  }
  return sequences;
}

bool mouseReportsOn() { return terminalString("kmous") != nullptr; }

}  // namespace pm::terminal
