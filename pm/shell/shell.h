// shell.h: the desktop's task list and the terminal title, as the platform's other parts and
// tests see them.
#pragma once

#include <vector>

#include "pm/pm.h"

namespace pm::shell {

// The handles of the task list's entries, in the order they were added.
std::vector<HSWITCH> switchHandles();
// Removes every entry of a window (a frame that is being destroyed).
void removeEntriesOf(HWND hwnd);
// The terminal shows the title of the active frame.
void showTitleOnTerminal(HWND frame);

}  // namespace pm::shell
