// title_bar.cpp: the title bar class (WC_TITLEBAR), the frame control FID_TITLEBAR: shows its
// frame's text centred in the frame's top row, active or not, and lets the mouse move the
// frame (drag), restore a minimized one (click) and maximize or restore it (double click).
#include <algorithm>
#include <string>

#include "pm/core/painter.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"

namespace pm::frame {
namespace {

std::string frameTitle(HWND frame) {
  const LONG length = WinQueryWindowTextLength(frame);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  const LONG got = WinQueryWindowText(frame, static_cast<LONG>(text.size()), text.data());
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// The arrows are code page 437's 0x1B, 0x18, 0x19 and 0x1A.
std::string trackingHelp(Tracking what, int width) {
  const std::string arrows = "\x1B\x18\x19\x1A";
  const std::string verb = what == Tracking::Move ? " move" : " size";
  const std::string full = arrows + verb + ", Enter keeps, Esc cancels";
  if (static_cast<int>(full.size()) <= width) return full;
  return arrows + verb + " Enter Esc";
}

void paintTitleBar(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (Painter* painter = painterFromHps(hps)) {
    const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
    const Role role = isActiveFrame(frame) ? Role::TitleActive : Role::Title;
    const int width = painter->width();
    painter->fill(0, 0, width, painter->height(), U' ', role);
    std::string title = frameTitle(frame);
    int left = 0, right = width;  // the columns the text is centred in
    // Moving or sizing by the keyboard: the title says which keys do what, in the part of the
    // bar that is on the screen (a window larger than the desktop sticks out).
    const FrameState* state = frameState(frame);
    if (state && state->tracking != Tracking::None && !state->trackingByMouse) {
      const core::CellRect cells = core::windowCells(hwnd);
      left = std::clamp(-cells.column, 0, width);
      right = std::clamp(core::desktopColumns() - cells.column, left, width);
      title = trackingHelp(state->tracking, right - left);
    }
    const int room = right - left;
    if (static_cast<int>(title.size()) > room)
      title.resize(static_cast<size_t>(room > 0 ? room : 0));
    const int column = left + (room - static_cast<int>(title.size())) / 2;
    painter->text(column, 0, title, role);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY titleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  switch (msg) {
    case WM_PAINT: paintTitleBar(hwnd); return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_STATIC);
    case WM_BUTTON1DOWN: {
      FrameState* state = frameState(frame);
      if (!state) return 0;
      WinSetActiveWindow(HWND_DESKTOP, frame);
      if (state->minimized) {
        // A minimized frame comes back with a click on its title.
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMLONG(TRUE);
      }
      startMouseTracking(frame, hwnd, Tracking::Move, 0, mouseDesktopPoint(hwnd, mp1));
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
      if (trackingMouseMessage(frame, hwnd, msg, mp1)) return MRFROMLONG(TRUE);
      break;
    case WM_BUTTON1DBLCLK:
      if (FrameState* state = frameState(frame); state && (state->createFlags & FCF_MAXBUTTON)) {
        const USHORT command = state->maximized ? SC_RESTORE : SC_MAXIMIZE;
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      }
      return MRFROMLONG(TRUE);
    default: break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::frame
