// layer_hooks.h: where the core reaches a layer above it. The higher layer installs a hook
// when it starts; until then (or in a program without that layer) the core's call answers
// "not handled".
#pragma once

#include "pm/core/pm_core.h"

namespace pm::core {

// The help manager (pm/help) answers F1, WM_HELP and "Extended Help..." for the frames,
// menus and dialogs below it. Each call returns false when no help instance took it.
struct HelpHooks {
  bool (*helpForWindow)(HWND hwnd) = nullptr;
  bool (*helpForMenuItem)(HWND hwndOwner, USHORT idItem) = nullptr;
  bool (*extendedHelp)(HWND hwndFrame) = nullptr;
};
void installHelpHooks(const HelpHooks& hooks);

// F1 outside a menu, and WM_HELP reaching a dialog or a frame (a BS_HELP button): the
// extended-help panel of the help table entry for the window's id.
bool helpForWindow(HWND hwnd);
// F1 on the highlighted item of a menu whose owner is hwndOwner.
bool helpForMenuItem(HWND hwndOwner, USHORT idItem);
// The "Extended Help..." system command (SC_HELPEXTENDED) on a frame.
bool extendedHelp(HWND hwndFrame);

}  // namespace pm::core
