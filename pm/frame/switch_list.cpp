// switch_list.cpp: the task list the desktop keeps (WinAddSwitchEntry and its friends). An
// entry given an empty title is listed under its window's title, and follows it.
#include <algorithm>
#include <vector>

#include "pm/frame/frame_state.h"

namespace pm::frame {
namespace {

struct SwitchEntry {
  HSWITCH handle = 0;
  SWCNTRL control{};
};

std::vector<SwitchEntry>& entries() {
  static std::vector<SwitchEntry> list;
  return list;
}

HSWITCH nextHandle = 1;

SwitchEntry* find(HSWITCH hsw) {
  for (SwitchEntry& entry : entries()) {
    if (entry.handle == hsw) return &entry;
  }
  return nullptr;
}

// The stored record, its title made a terminated string whatever the caller gave.
SWCNTRL sanitized(const SWCNTRL& given) {
  SWCNTRL control = given;
  control.szSwtitle[sizeof control.szSwtitle - 1] = '\0';
  return control;
}

}  // namespace

void removeEntriesOf(HWND hwnd) {
  auto& list = entries();
  list.erase(
      std::remove_if(list.begin(), list.end(),
                     [hwnd](const SwitchEntry& entry) { return entry.control.hwnd == hwnd; }),
      list.end());
}

}  // namespace pm::frame

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
  using namespace pm::frame;
  if (!pswctl) return NULLHANDLE;
  SwitchEntry entry;
  entry.handle = nextHandle++;
  entry.control = sanitized(*pswctl);
  entries().push_back(entry);
  return entry.handle;
}

ULONG WinRemoveSwitchEntry(HSWITCH hsw) {
  using namespace pm::frame;
  auto& list = entries();
  const auto it = std::find_if(list.begin(), list.end(),
                               [hsw](const SwitchEntry& e) { return e.handle == hsw; });
  if (it == list.end()) return 1;  // not in the list
  list.erase(it);
  return 0;
}

ULONG WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  using namespace pm::frame;
  const SwitchEntry* entry = find(hsw);
  if (!entry || !pswctl) return 1;
  *pswctl = entry->control;
  if (pswctl->szSwtitle[0] == '\0' && pswctl->hwnd) {
    WinQueryWindowText(pswctl->hwnd, sizeof pswctl->szSwtitle, pswctl->szSwtitle);
  }
  return 0;
}

ULONG WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  using namespace pm::frame;
  SwitchEntry* entry = find(hsw);
  if (!entry || !pswctl) return 1;
  entry->control = sanitized(*pswctl);
  return 0;
}

HSWITCH WinQuerySwitchHandle(HWND hwnd, ULONG) {
  for (const auto& entry : pm::frame::entries()) {
    if (entry.control.hwnd == hwnd) return entry.handle;
  }
  return NULLHANDLE;
}
