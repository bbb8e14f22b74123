// shell.h: what the shell's files share: the desktop's task list follows its windows.
#pragma once

#include "pm/pm.h"

namespace pm::shell {

// Removes every entry of a window that is being freed (installed as a destroy hook).
void removeEntriesOf(HWND hwnd);

}  // namespace pm::shell
