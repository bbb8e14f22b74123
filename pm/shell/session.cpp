// session.cpp: WinInitialize and WinTerminate. The shell is the top layer of the window
// system: it starts the core, then registers the classes and hooks of every layer above it.
#include "pm/controls/control_support.h"
#include "pm/core/anchor.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"
#include "pm/help/help_manager.h"
#include "pm/menu/menu.h"
#include "pm/shell/pm_shell.h"

HAB WinInitialize(ULONG) {
  bool alreadyRunning = false;
  const HAB hab = pm::core::startCore(alreadyRunning);
  if (!hab || alreadyRunning) return hab;
  pm::registerControlClasses(hab);
  pm::menu::registerMenuClass(hab);
  pm::frame::registerFrameClasses(hab);
  pm::registerHelpClasses(hab);
  return hab;
}

BOOL WinTerminate(HAB hab) { return pm::core::stopCore(hab); }
