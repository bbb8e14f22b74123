// help_stub.cpp: placeholder until the help manager lands.
#include "pm/core/painter.h"
#include "pm/help/help_manager.h"

namespace pm {
void registerHelpClasses(HAB) {}
namespace help {
bool helpForWindow(HWND) { return false; }
bool helpForMenuItem(HWND, USHORT) { return false; }
bool extendedHelp(HWND) { return false; }
}  // namespace help
}  // namespace pm

HWND WinCreateHelpInstance(HAB, PHELPINIT) { return NULLHANDLE; }
BOOL WinAssociateHelpInstance(HWND, HWND) { return FALSE; }
BOOL WinDestroyHelpInstance(HWND) { return FALSE; }
HWND WinQueryHelpInstance(HWND) { return NULLHANDLE; }
