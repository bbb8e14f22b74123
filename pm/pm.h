// pm.h: the window system's interface, the one header a program includes. Each layer declares
// its own part beside the code that defines it; a layer's header includes the one below it.
#pragma once

#include "pm/controls/pm_controls.h"
#include "pm/core/pm_core.h"
#include "pm/dialog/pm_dialog.h"
#include "pm/frame/pm_frame.h"
#include "pm/help/pm_help.h"
#include "pm/menu/pm_menu.h"
#include "pm/shell/pm_shell.h"
