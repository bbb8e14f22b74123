// handles.cpp: the core's state and its handle table. A window handle is a slot index in the
// low 16 bits and the slot's generation in the high 16, so a stale handle is refused.
#include "pm/core/core_state.h"

namespace pm::core {

Window* lookup(HWND hwnd) {
  Core& c = state();
  if (!c.initialized) return nullptr;
  if (hwnd == HWND_DESKTOP) return &c.desktop;
  if (hwnd == HWND_OBJECT) return &c.objectRoot;
  const size_t index = hwnd & 0xFFFF;
  const uint16_t generation = static_cast<uint16_t>(hwnd >> 16);
  if (index == 0 || index >= c.slots.size()) return nullptr;
  Core::Slot& slot = c.slots[index];
  if (!slot.window || slot.generation != generation) return nullptr;
  return slot.window.get();
}

HWND allocateHandle(std::unique_ptr<Window> window) {
  Core& c = state();
  size_t index;
  if (!c.freeSlots.empty()) {
    index = c.freeSlots.back();
    c.freeSlots.pop_back();
  } else {
    if (c.slots.size() > 0xFFFF) return 0;
    index = c.slots.size();
    c.slots.emplace_back();
  }
  Core::Slot& slot = c.slots[index];
  slot.generation = static_cast<uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
  const HWND handle = (static_cast<HWND>(slot.generation) << 16) | static_cast<HWND>(index);
  window->handle = handle;
  slot.window = std::move(window);
  return handle;
}

void freeHandle(HWND hwnd) {
  Core& c = state();
  const size_t index = hwnd & 0xFFFF;
  if (index == 0 || index >= c.slots.size()) return;
  c.slots[index].window.reset();
  c.freeSlots.push_back(index);
}

void resetState() {
  Core& c = state();
  // Generations survive a reset so that handles of an earlier run stay refused.
  std::vector<uint16_t> generations;
  for (auto& slot : c.slots) generations.push_back(slot.generation);
  std::vector<DestroyHook> destroyHooks = std::move(c.destroyHooks);
  std::vector<FocusHook> focusHooks = std::move(c.focusHooks);
  c.~Core();
  new (&c) Core();
  c.destroyHooks = std::move(destroyHooks);
  c.focusHooks = std::move(focusHooks);
  c.slots.resize(generations.size());
  for (size_t i = 0; i < generations.size(); ++i) {
    c.slots[i].generation = generations[i];
    if (i != 0) c.freeSlots.push_back(i);
  }
}

LONG desktopWidth() {
  Core& c = state();
  if (!c.backend) return 0;
  return c.backend->surfaceKind() == SurfaceKind::Pixels ? c.backend->desktopWidth()
                                                         : c.backend->columns() * 8;
}
LONG desktopHeight() {
  Core& c = state();
  if (!c.backend) return 0;
  return c.backend->surfaceKind() == SurfaceKind::Pixels ? c.backend->desktopHeight()
                                                         : c.backend->rows() * 16;
}

}  // namespace pm::core
