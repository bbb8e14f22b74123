// shell.h: the desktop's task list and the terminal title, as the platform's other parts and
// tests see them.
#pragma once

#include "pm/pm.h"

namespace pm::shell {

// Removes every entry of a window (a frame that is being destroyed).
void removeEntriesOf(HWND hwnd);
// The terminal shows the title of the active frame.
void showTitleOnTerminal(HWND frame);

}  // namespace pm::shell
