// modal_loop.h: the one modal loop that WinDlgBox, WinMessageBox and the help window run.
#pragma once

#include "pm/core/pm_core.h"

namespace pm {

// Gets and dispatches messages until done becomes true. While it runs, owner (when not 0) and
// the owner's frame are disabled, and enabled again afterwards. A WM_QUIT taken from the queue
// ends the loop, sets *quitSeen (when given) and is posted again, so that every enclosing loop
// ends too.
void runModalLoop(HWND window, HWND owner, const bool& done, bool* quitSeen = nullptr);

}  // namespace pm
