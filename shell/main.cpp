// main.cpp: the entry routine: brings up the window system, creates help and the main
// window (whose creation shows the About box), runs the message loop until WM_QUIT, and
// takes everything down again in reverse order.
#include <cstdio>
#include <cstring>

#include "shell/shell.h"

// Flags of the main frame: FCF_STANDARD without FCF_ICON and FCF_ACCELTABLE.
#define FCF_MAINWND                                                                         \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | \
   FCF_SHELLPOSITION | FCF_TASKLIST)
static_assert(FCF_MAINWND == 0xC3F);

// Ends a start-up that cannot go on. Without a queue, a class or a main window the loop would
// wait for input nobody can give, so the run stops with a non-zero status; WinInitialize has
// already said why it failed, the others are named here once the screen is given back.
static int StopStartUp(HMQ hmq, PCSZ pszWhat) {
  if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  fprintf(stderr, "nurvo: %s\n", pszWhat);
  return 1;
}

int main() {
  HMQ hmq;
  ULONG flCreate = FCF_MAINWND;
  SWCNTRL swctl;
  QMSG qmsg;

  hab = WinInitialize(0);
  if (hab == NULLHANDLE) return 1;
  hmq = WinCreateMsgQueue(hab, 0);
  if (hmq == NULLHANDLE) return StopStartUp(hmq, "cannot create the message queue");
  if (!WinRegisterClass(hab, szClientClass, CLIENTWNDPROC, CS_SIZEREDRAW, 0))
    return StopStartUp(hmq, "cannot register the main window class");

  InitHelp();

  // The client's WM_CREATE loads the profile and runs the About box before this returns.
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClientClass, szMainTitle, 0,
                                 NULLHANDLE, ID_MAINWND, &hwndClient);
  if (hwndFrame == NULLHANDLE) {
    EndHelp();
    return StopStartUp(hmq, "cannot create the main window");
  }
  WinSetWindowPos(hwndFrame, HWND_TOP, 55, 350, 525, 75,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

  memset(&swctl, 0, sizeof swctl);
  swctl.hwnd = hwndFrame;
  swctl.hwndIcon = NULLHANDLE;
  swctl.idProcess = 0;
  swctl.idSession = 0;
  swctl.uchVisibility = SWL_VISIBLE;
  swctl.fbJump = SWL_JUMPABLE;
  swctl.szSwtitle[0] = '\0';
  WinAddSwitchEntry(&swctl);

  AssociateHelp(hwndFrame);

  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

  EndHelp();
  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
