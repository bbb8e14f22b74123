// modal_loop.cpp: the one modal loop of WinProcessDlg, WinMessageBox and the help window. It
// disables the owner (and the owner's top-level window) while it runs, gets and dispatches
// messages as any program's loop does (the dialog keyboard is WinDefDlgProc's), and passes
// WM_QUIT on to the loop outside.
#include <vector>

#include "pm/core/modal_loop.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/window_system.h"

namespace pm {

void runModalLoop(HWND window, HWND owner, const bool& done, bool* quitSeen) {
  std::vector<HWND> disabled;
  auto disable = [&disabled](HWND h) {
    if (!h || h == HWND_DESKTOP || !WinIsWindow(0, h) || !WinIsWindowEnabled(h)) return;
    WinEnableWindow(h, FALSE);
    disabled.push_back(h);
  };
  disable(owner);
  disable(core::topLevelOf(owner));
  const HWND top = core::topLevelOf(window);
  core::setTopLevelModal(top, true);

  QMSG qmsg{};
  while (!done) {
    if (!WinGetMsg(0, &qmsg, NULLHANDLE, 0, 0)) {
      if (quitSeen) *quitSeen = true;
      WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    WinDispatchMsg(0, &qmsg);
  }

  core::setTopLevelModal(top, false);
  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it)
    if (WinIsWindow(0, *it)) WinEnableWindow(*it, TRUE);
  // The owner's window takes the activation back from the modal window.
  const HWND ownerTop = core::topLevelOf(owner);
  const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (ownerTop && WinIsWindowVisible(ownerTop) &&
      (!active || active == core::topLevelOf(window) || !WinIsWindowVisible(active)))
    WinSetActiveWindow(HWND_DESKTOP, ownerTop);
}

}  // namespace pm
