// anchor.cpp: the core's start and stop. The core takes the backend a test installed, or else
// the one the executable links (createLinkedBackend: the terminal for the program), and makes
// the desktop.
#include <cstdio>

#include "pm/core/anchor.h"
#include "pm/core/core_state.h"

namespace pm {

namespace {
Backend* installedBackend = nullptr;
}  // namespace

Backend* currentBackend() {
  return core::state().backend ? core::state().backend : installedBackend;
}
void installBackend(Backend* backend) { installedBackend = backend; }

namespace core {

HAB startCore(bool& alreadyRunning) {
  Core& c = state();
  alreadyRunning = c.initialized;
  if (c.initialized) return 1;
  resetState();
  if (installedBackend) {
    c.backend = installedBackend;
  } else {
    std::string why;
    c.ownedBackend = createLinkedBackend(why);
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
  return 1;
}

BOOL stopCore(HAB hab) {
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

}  // namespace core
}  // namespace pm
