// register_frames.cpp: registers the frame, title bar and menu classes with the window system.
#include "pm/core/painter.h"

namespace pm {
namespace frame {
MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY titleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
}  // namespace frame

void registerFrameClasses(HAB hab) {
  // Window words of a frame are the program's (QWL_USER and on); the class keeps its own state
  // apart from them.
  WinRegisterClass(hab, WC_FRAME, frame::frameWindowProc, 0, 16);
  WinRegisterClass(hab, WC_TITLEBAR, frame::titleBarWindowProc, 0, 0);
}
}  // namespace pm
