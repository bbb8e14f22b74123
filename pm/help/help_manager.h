// help_manager.h: what the help manager answers for the layers below it, which reach it through
// the core's help hooks (pm/core/layer_hooks.h). Each call finds the help instance associated
// with the window's frame (through owners and parents) and returns false when there is none,
// so the caller can treat the key or message as unhandled.
#pragma once

#include "pm/help/pm_help.h"

namespace pm::help {

// F1 outside a menu, and WM_HELP reaching a dialog or a frame (a BS_HELP button): the
// extended-help panel of the help table entry for the window's id.
bool helpForWindow(HWND hwnd);

// F1 on the highlighted item of a menu whose owner is hwndOwner (a frame, or a window in it):
// the panel the help subtable names for the item, else the window's extended help.
bool helpForMenuItem(HWND hwndOwner, USHORT idItem);

// The "Extended Help..." system command (SC_HELPEXTENDED) on a frame.
bool extendedHelp(HWND hwndFrame);

}  // namespace pm::help

namespace pm {
// Registers the help manager's classes and installs its hooks, called by WinInitialize.
void registerHelpClasses(HAB hab);
}  // namespace pm
