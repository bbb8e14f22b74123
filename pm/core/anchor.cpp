// anchor.cpp: WinInitialize and WinTerminate. WinInitialize takes the backend a test
// installed, or else the terminal, makes the desktop and registers the platform's classes.
#include <cstdio>

#include "pm/core/core_state.h"
#include "pm/core/painter.h"

using namespace pm::core;

namespace {
pm::Backend* installedBackend = nullptr;
}

namespace pm {
Backend* currentBackend() { return state().backend ? state().backend : installedBackend; }
void installBackend(Backend* backend) { installedBackend = backend; }
}  // namespace pm

HAB WinInitialize(ULONG) {
  Core& c = state();
  if (c.initialized) return 1;
  resetState();
  if (installedBackend) {
    c.backend = installedBackend;
  } else {
    std::string why;
    c.ownedBackend = pm::createTerminalBackend(why);
    if (!c.ownedBackend) {
      std::fprintf(stderr, "cannot start the window system: %s\n", why.c_str());
      return NULLHANDLE;
    }
    c.backend = c.ownedBackend.get();
  }
  c.initialized = true;
  c.desktop.handle = HWND_DESKTOP;
  c.desktop.style = WS_VISIBLE;
  c.objectRoot.handle = HWND_OBJECT;
  const HAB hab = 1;
  pm::registerControlClasses(hab);
  pm::registerFrameClasses(hab);
  pm::registerHelpClasses(hab);
  return hab;
}

BOOL WinTerminate(HAB hab) {
  Core& c = state();
  if (!c.initialized || hab != 1) return FALSE;
  for (Window* root : {&c.desktop, &c.objectRoot})
    while (!root->children.empty()) {
      const HWND h = root->children.back()->handle;
      WinDestroyWindow(h);
      if (!root->children.empty() && root->children.back()->handle == h) root->children.pop_back();
    }
  forgetPainters();
  if (c.ownedBackend) c.ownedBackend->shutdown();
  resetState();
  return TRUE;
}
