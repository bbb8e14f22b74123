// frame.cpp: the frame window class (WC_FRAME): border, frame controls and client laid out in
// cells, the active look, erasing the client's background, and the frame's share of commands,
// closing and activation. Dialogs use the same class with FS_DLGBORDER.
#include <unordered_map>

#include "pm/core/painter.h"
#include "pm/frame/frame_state.h"

namespace pm::frame {
namespace {

std::unordered_map<HWND, FrameState>& frames() {
  static std::unordered_map<HWND, FrameState> table;
  return table;
}

constexpr ULONG kBorderStyles = FS_DLGBORDER | FS_BORDER | FS_SIZEBORDER;
constexpr ULONG kBorderFlags = FCF_DLGBORDER | FCF_BORDER | FCF_SIZEBORDER;

void placeChild(HWND frame, USHORT id, LONG column, LONG rowFromTop, LONG columns, LONG rows,
                bool show) {
  HWND child = WinWindowFromID(frame, id);
  if (!child) return;
  RECTL rect{};
  WinQueryWindowRect(frame, &rect);
  if (columns < 0) columns = 0;
  if (rows < 0) rows = 0;
  const LONG y = rect.yTop - (rowFromTop + rows) * kCellHeight;
  WinSetWindowPos(child, 0, column * kCellWidth, y, columns * kCellWidth, rows * kCellHeight,
                  SWP_MOVE | SWP_SIZE | (show ? SWP_SHOW : SWP_HIDE));
}

void paintFrame(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = painterFromHps(hps);
  if (painter) {
    const int width = painter->width();
    const int height = painter->height();
    const Role border = isActiveFrame(hwnd) ? Role::BorderActive : Role::Border;
    HWND client = WinWindowFromID(hwnd, FID_CLIENT);
    // The client decides whether the frame erases its background (TRUE) or it paints all of
    // its area itself (FALSE).
    bool eraseClient = true;
    SWP clientPos{};
    if (client && WinIsWindowVisible(client)) {
      WinQueryWindowPos(client, &clientPos);
      RECTL clientRect{0, 0, clientPos.cx, clientPos.cy};
      eraseClient = LONGFROMMR(WinSendMsg(client, WM_ERASEBACKGROUND, MPFROMLONG(hps),
                                          MPFROMP(&clientRect))) != 0;
    }
    if (eraseClient) {
      painter->fill(0, 0, width, height, U' ', Role::Window);
    } else {
      // Everything but the client's cells.
      RECTL frameRect{};
      WinQueryWindowRect(hwnd, &frameRect);
      const int left = clientPos.x / kCellWidth;
      const int top = (frameRect.yTop - clientPos.y - clientPos.cy) / kCellHeight;
      const int columns = clientPos.cx / kCellWidth;
      const int rows = clientPos.cy / kCellHeight;
      painter->fill(0, 0, width, top, U' ', Role::Window);
      painter->fill(0, top + rows, width, height - top - rows, U' ', Role::Window);
      painter->fill(0, top, left, rows, U' ', Role::Window);
      painter->fill(left + columns, top, width - left - columns, rows, U' ', Role::Window);
    }
    if (hasBorder(hwnd) && !frames()[hwnd].minimized) painter->box(0, 0, width, height, border);
  }
  WinEndPaint(hps);
}

}  // namespace

FrameState* frameState(HWND hwnd) {
  auto found = frames().find(hwnd);
  return found == frames().end() ? nullptr : &found->second;
}

bool isFrameWindow(HWND hwnd) { return frameState(hwnd) != nullptr; }

HWND frameOf(HWND hwnd) {
  for (HWND window = hwnd; window && window != HWND_DESKTOP; window = WinQueryWindow(window, QW_PARENT)) {
    if (isFrameWindow(window)) return window;
  }
  return 0;
}

bool hasBorder(HWND frame) {
  const FrameState* state = frameState(frame);
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  return (style & kBorderStyles) != 0 || (state && (state->createFlags & kBorderFlags) != 0);
}

bool isActiveFrame(HWND frame) { return WinQueryActiveWindow(HWND_DESKTOP) == frame; }

void frameCells(HWND frame, LONG& columns, LONG& rows) {
  RECTL rect{};
  WinQueryWindowRect(frame, &rect);
  columns = (rect.xRight - rect.xLeft) / kCellWidth;
  rows = (rect.yTop - rect.yBottom) / kCellHeight;
}

// Layout in cells, from the top: the title bar sits in the top border row (a terminal has no
// rows to spare for a separate one), with the system menu button at its left and the min/max
// buttons at its right; then the action bar row; the client takes the rest inside the border.
void layoutFrame(HWND frame) {
  FrameState* state = frameState(frame);
  if (!state) return;
  LONG columns = 0;
  LONG rows = 0;
  frameCells(frame, columns, rows);
  const LONG edge = hasBorder(frame) && !state->minimized ? 1 : 0;
  LONG titleLeft = edge;
  LONG titleRight = columns - edge;  // exclusive
  HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
  if (sysMenu) {
    const LONG width = 3;
    placeChild(frame, FID_SYSMENU, titleLeft, 0, width, 1, true);
    titleLeft += width;
  }
  const bool hasTitle = WinWindowFromID(frame, FID_TITLEBAR) != 0;
  placeChild(frame, FID_TITLEBAR, titleLeft, 0, titleRight - titleLeft, 1, true);
  LONG top = (edge || hasTitle || sysMenu) ? 1 : 0;
  const bool showInside = !state->minimized;
  if (WinWindowFromID(frame, FID_MENU)) {
    placeChild(frame, FID_MENU, edge, top, columns - 2 * edge, 1, showInside);
    top += 1;
  }
  placeChild(frame, FID_CLIENT, edge, top, columns - 2 * edge, rows - top - edge, showInside);
}

namespace {

MRESULT frameCreate(HWND hwnd, MPARAM mp1) {
  FrameState& state = frames()[hwnd];
  if (const auto* data = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1))) {
    state.createFlags = data->flCreateFlags;
  }
  if (state.createFlags & FCF_TITLEBAR) {
    WinCreateWindow(hwnd, WC_TITLEBAR, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_TITLEBAR,
                    nullptr, nullptr);
  }
  layoutFrame(hwnd);
  return MRFROMLONG(FALSE);
}

}  // namespace

MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return frameCreate(hwnd, mp1);
    case WM_DESTROY:
      frames().erase(hwnd);
      break;
    case WM_SIZE:
      layoutFrame(hwnd);
      // Every part of the frame depends on its size: border, title and the client's place.
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      paintFrame(hwnd);
      return 0;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case WM_ACTIVATE:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_COMMAND:
    case WM_HELP:
      // Commands from the frame's menus reach the client, as PM's frame does.
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
      return 0;
    case WM_CLOSE:
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
      break;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE) {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        WinSendMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      return 0;
    case WM_QUERYDLGCODE:
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::frame
