// pm_shell.h: the shell's part of the interface: WinInitialize and WinTerminate, which start
// the core and then every layer above it.
#pragma once

#include "pm/help/pm_help.h"

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------
// The anchor block. WinInitialize picks the backend (a terminal, or the one a test
// installed); where there is none it writes why on standard error and returns NULLHANDLE.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
