// anchor.h: starting and stopping the core, for WinInitialize and WinTerminate (pm/shell),
// which register the classes of the layers above once the core runs.
#pragma once

#include "pm/core/pm_core.h"

namespace pm::core {

// Starts the backend that is linked (or the one a test installed) and makes the desktop:
// the anchor block, or NULLHANDLE (with the reason on standard error) when the backend cannot
// start. alreadyRunning is set when the core was running before the call.
HAB startCore(bool& alreadyRunning);
// Destroys every window, closes the backend the core started and forgets all state.
BOOL stopCore(HAB hab);

}  // namespace pm::core
