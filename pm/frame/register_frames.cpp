// register_frames.cpp: registers the frame, title bar and menu classes with the window system,
// and forgets a frame's or menu's state when its window is freed.
#include "pm/core/painter.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"
#include "pm/menu/menu_internal.h"
#include "pm/shell/shell.h"

namespace pm {

namespace {
// A subclassed frame (a dialog) need not pass WM_DESTROY on, so state goes with the window.
void windowFreed(HWND hwnd) {
  frame::forgetFrame(hwnd);
  menu::forgetMenu(hwnd);
  shell::removeEntriesOf(hwnd);
}
}  // namespace

void registerFrameClasses(HAB hab) {
  // Window words of a frame are the program's (QWL_USER and on); the class keeps its own state
  // apart from them.
  WinRegisterClass(hab, WC_FRAME, frame::frameWindowProc, 0, 16);
  WinRegisterClass(hab, WC_TITLEBAR, frame::titleBarWindowProc, 0, 0);
  WinRegisterClass(hab, WC_MENU, menu::menuWindowProc, 0, 0);
  static bool hooked = false;
  if (!hooked) {
    core::addDestroyHook(windowFreed);
    hooked = true;
  }
}
}  // namespace pm
