// std_window.cpp: WinCreateStdWindow, a frame with the frame controls its creation flags ask
// for and a client of the program's class. The client comes last, so that its WM_CREATE
// runs inside the call; the frame stays hidden unless the style has WS_VISIBLE.
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"

namespace {

// FCF_SHELLPOSITION: the shell's default place, three quarters of the desktop each way,
// centred, on whole cells.
void shellPosition(LONG& x, LONG& y, LONG& cx, LONG& cy) {
  using pm::kCellHeight;
  using pm::kCellWidth;
  const LONG columns = pm::core::desktopColumns(), rows = pm::core::desktopRows();
  const LONG width = columns * 3 / 4, height = rows * 3 / 4;
  x = (columns - width) / 2 * kCellWidth;
  y = (rows - height) / 2 * kCellHeight;
  cx = width * kCellWidth;
  cy = height * kCellHeight;
}

ULONG frameStyleFor(ULONG flStyle, ULONG flags) {
  ULONG style = flStyle & ~static_cast<ULONG>(WS_VISIBLE);
  if (flags & FCF_SIZEBORDER) style |= FS_SIZEBORDER;
  if (flags & FCF_DLGBORDER) style |= FS_DLGBORDER;
  if (flags & FCF_BORDER) style |= FS_BORDER;
  if (flags & FCF_TASKLIST) style |= FS_TASKLIST;
  if (flags & FCF_SHELLPOSITION) style |= FS_SHELLPOSITION;
  return style;
}

}  // namespace

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient) {
  if (phwndClient) *phwndClient = NULLHANDLE;
  const ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
  FRAMECDATA data{sizeof(FRAMECDATA), flags, static_cast<USHORT>(hmod),
                  static_cast<USHORT>(idResources)};
  LONG x = 0, y = 0, cx = 0, cy = 0;
  if (flags & FCF_SHELLPOSITION) shellPosition(x, y, cx, cy);
  HWND frame = WinCreateWindow(hwndParent ? hwndParent : HWND_DESKTOP, WC_FRAME,
                               pszTitle ? pszTitle : "", frameStyleFor(flStyle, flags), x, y, cx,
                               cy, NULLHANDLE, HWND_TOP, idResources, &data, nullptr);
  if (!frame) return NULLHANDLE;
  if (pszClientClass && *pszClientClass) {
    HWND client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0,
                                  0, 0, frame, HWND_TOP, FID_CLIENT, nullptr, nullptr);
    if (!WinIsWindow(0, frame)) return NULLHANDLE;
    if (phwndClient) *phwndClient = client;
    pm::frame::layoutFrame(frame);
  }
  if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
  return frame;
}
