// focus.cpp: the focus window, the active top-level window, enabled state and mouse capture.
// Activation brings a top-level window to the top and gives back the focus it last had.
#include <algorithm>

#include "pm/core/core_state.h"

using namespace pm::core;

namespace {

bool canTakeActivation(const Window* w, const Window* leaving) {
  return w && w != leaving && !w->destroying && (w->style & WS_VISIBLE) &&
         !(w->style & WS_DISABLED) && !isDescendant(w, leaving);
}

void changeFocus(HWND hwnd);

void activate(Window* top, bool giveFocus) {
  Core& c = state();
  Window* old = lookup(c.active);
  if (top && top == old) return;
  if (old && lookup(c.focus) && isDescendant(lookup(c.focus), old)) old->savedFocus = c.focus;
  c.active = top ? top->handle : 0;
  // Frames show whether they are active: both are drawn again.
  if (old) damageWindow(old->handle);
  if (top) damageWindow(top->handle);
  if (old) send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(c.active));
  if (!top || !lookup(top->handle)) {
    if (giveFocus) changeFocus(0);
    return;
  }
  if (top->parent) {  // activation brings the window to the top of its siblings
    auto& list = top->parent->children;
    list.erase(std::find(list.begin(), list.end(), top));
    list.push_back(top);
    damageWindow(top->handle);
  }
  send(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old ? old->handle : 0));
  if (!giveFocus || !lookup(top->handle) || c.active != top->handle) return;
  Window* focus = lookup(c.focus);
  if (focus && isDescendant(focus, top)) return;
  HWND target = top->handle;
  if (Window* saved = lookup(top->savedFocus);
      saved && isDescendant(saved, top) && !saved->destroying)
    target = saved->handle;
  else if (HWND client = WinWindowFromID(top->handle, FID_CLIENT)) target = client;
  changeFocus(target);
}

void changeFocus(HWND hwnd) {
  Core& c = state();
  if (c.focus == hwnd) return;
  const HWND old = c.focus;
  c.focus = hwnd;
  damageWindow(old);  // both show the focus (and the caret) differently now
  damageWindow(hwnd);
  if (Window* o = lookup(old)) send(o, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
  if (Window* n = lookup(hwnd); n && c.focus == hwnd)
    send(n, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
  for (FocusHook hook : c.focusHooks)
    if (c.focus == hwnd) hook(hwnd);
}

}  // namespace

namespace pm::core {

void windowLeaving(Window* w) {
  Core& c = state();
  if (Window* cap = lookup(c.capture); cap && isDescendant(cap, w)) c.capture = 0;
  const bool topLevel = w->parent == &c.desktop;
  Window* focus = lookup(c.focus);
  if (focus && isDescendant(focus, w) && !topLevel) {
    Window* parent = w->parent;
    changeFocus(parent && parent != &c.desktop && parent != &c.objectRoot ? parent->handle : 0);
  }
  if (topLevel && c.active && isDescendant(lookup(c.active), w)) {
    // The owner's window takes the activation if it can, else the topmost one that can.
    Window* next = lookup(topLevelOf(w->owner));
    if (!canTakeActivation(next, w)) {
      next = nullptr;
      for (auto it = c.desktop.children.rbegin(); it != c.desktop.children.rend(); ++it)
        if (canTakeActivation(*it, w)) {
          next = *it;
          break;
        }
    }
    activate(next, true);
  }
}

}  // namespace pm::core

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
  Core& c = state();
  if (!c.initialized) return FALSE;
  if (hwndNewFocus == 0 || hwndNewFocus == HWND_DESKTOP) {
    changeFocus(0);
    return TRUE;
  }
  Window* w = lookup(hwndNewFocus);
  if (!w || w->destroying || w == &c.objectRoot) return FALSE;
  Window* top = lookup(topLevelOf(hwndNewFocus));
  if (top && top->parent == &c.desktop && c.active != top->handle) activate(top, false);
  if (!lookup(hwndNewFocus)) return FALSE;
  changeFocus(hwndNewFocus);
  return TRUE;
}

HWND WinQueryFocus(HWND) { return lookup(state().focus) ? state().focus : 0; }

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  Core& c = state();
  Window* top = lookup(topLevelOf(hwnd));
  if (!top || top->parent != &c.desktop || top->destroying) return FALSE;
  activate(top, true);
  return TRUE;
}

HWND WinQueryActiveWindow(HWND) { return lookup(state().active) ? state().active : 0; }

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Core& c = state();
  Window* w = lookup(hwnd);
  if (!w || w == &c.desktop || w == &c.objectRoot) return FALSE;
  const bool enabled = !(w->style & WS_DISABLED);
  if (enabled == (fEnable != FALSE)) return TRUE;
  if (fEnable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  damageWindow(hwnd);
  send(w, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), MPVOID);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Window* w = lookup(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
  Core& c = state();
  if (hwnd == 0 || hwnd == HWND_DESKTOP) {
    c.capture = 0;
    return TRUE;
  }
  if (!lookup(hwnd)) return FALSE;
  c.capture = hwnd;
  return TRUE;
}

HWND WinQueryCapture(HWND) { return lookup(state().capture) ? state().capture : 0; }
