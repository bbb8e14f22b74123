// layer_hooks.cpp: the hooks higher layers install in the core (see layer_hooks.h). They
// outlive WinTerminate, as the layers that install them stay linked.
#include "pm/core/layer_hooks.h"

namespace pm::core {
namespace {
HelpHooks helpHooks;
}  // namespace

void installHelpHooks(const HelpHooks& hooks) { helpHooks = hooks; }

bool helpForWindow(HWND hwnd) { return helpHooks.helpForWindow && helpHooks.helpForWindow(hwnd); }

bool helpForMenuItem(HWND hwndOwner, USHORT idItem) {
  return helpHooks.helpForMenuItem && helpHooks.helpForMenuItem(hwndOwner, idItem);
}

bool extendedHelp(HWND hwndFrame) {
  return helpHooks.extendedHelp && helpHooks.extendedHelp(hwndFrame);
}

}  // namespace pm::core
