// register_frames.cpp: registers the frame and title bar classes with the window system, and
// forgets a frame's state and task-list entries when its window is freed.
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"

namespace pm::frame {

void registerFrameClasses(HAB hab) {
  // Window words of a frame are the program's (QWL_USER and on); the class keeps its own state
  // apart from them.
  WinRegisterClass(hab, WC_FRAME, frameWindowProc, 0, 16);
  WinRegisterClass(hab, WC_TITLEBAR, titleBarWindowProc, 0, 0);
  // A subclassed frame (a dialog) need not pass WM_DESTROY on, so state goes with the window.
  static bool hooked = false;
  if (!hooked) {
    core::addDestroyHook(forgetFrame);
    core::addDestroyHook(removeEntriesOf);
    hooked = true;
  }
}

}  // namespace pm::frame
