// frame.cpp: the frame window class (WC_FRAME): border, frame controls and client laid out in
// cells, the active look, the frame's keys (F10, Alt+letter, Alt+F4, Alt+F7, Alt+Space), system
// commands, closing, and commands from its menus passed on to the client. Dialogs use the
// same class with FS_DLGBORDER.
#include <unordered_map>

#include "pm/core/layer_hooks.h"
#include "pm/core/painter.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/text_measure.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"
#include "pm/menu/menu.h"

namespace pm::frame {
namespace {

std::unordered_map<HWND, FrameState>& frames() {
  static std::unordered_map<HWND, FrameState> table;
  return table;
}

constexpr ULONG kBorderStyles = FS_DLGBORDER | FS_BORDER | FS_SIZEBORDER;
constexpr ULONG kBorderFlags = FCF_DLGBORDER | FCF_BORDER | FCF_SIZEBORDER;

// Places a frame control at whole cells of the frame, counted from its top-left cell.
void placeChild(HWND frame, USHORT id, LONG column, LONG rowFromTop, LONG columns, LONG rows,
                bool show) {
  HWND child = WinWindowFromID(frame, id);
  if (!child) return;
  const core::CellRect cells = core::windowCells(frame);
  if (columns < 0) columns = 0;
  if (rows < 0) rows = 0;
  const LONG bottomRow = cells.height - rowFromTop - rows;
  WinSetWindowPos(child, 0, column * kCellWidth, bottomRow * kCellHeight, columns * kCellWidth,
                  rows * kCellHeight, SWP_MOVE | SWP_SIZE | (show ? SWP_SHOW : SWP_HIDE));
}

// While a frame is moved or sized its border is drawn in double lines, as PM draws a tracking
// rectangle, so a person sees which window the arrows move.
void paintTrackingBorder(Painter& painter, int width, int height) {
  if (width < 2 || height < 2) return;
  const Role role = Role::BorderActive;
  painter.fill(1, 0, width - 2, 1, U'═', role);
  painter.fill(1, height - 1, width - 2, 1, U'═', role);
  painter.fill(0, 1, 1, height - 2, U'║', role);
  painter.fill(width - 1, 1, 1, height - 2, U'║', role);
  painter.put(0, 0, U'╔', role);
  painter.put(width - 1, 0, U'╗', role);
  painter.put(0, height - 1, U'╚', role);
  painter.put(width - 1, height - 1, U'╝', role);
}

void paintFrame(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (Painter* painter = painterFromHps(hps)) {
    const int width = painter->width();
    const int height = painter->height();
    const FrameState* state = frameState(hwnd);
    painter->fill(0, 0, width, height, U' ', Role::Window);
    if (hasBorder(hwnd) && !(state && state->minimized)) {
      painter->box(0, 0, width, height, isActiveFrame(hwnd) ? Role::BorderActive : Role::Border);
      if (state && state->tracking != Tracking::None) paintTrackingBorder(*painter, width, height);
    }
  }
  WinEndPaint(hps);
}

// On a pixel surface: which edges a point lies on, within the border or, along an edge, within
// a title bar's height of a corner (where the look marks the corners), which sizes both ways.
unsigned edgesAtPixels(HWND frame, MPARAM mp1, const TextMeasure& measure) {
  const FrameState* state = frameState(frame);
  const core::PixelFrameMetrics metrics = core::pixelFrameMetrics(measure);
  const LONG border = core::pixelFrameBorder(WinQueryWindowULong(frame, QWL_STYLE),
                                             state ? state->createFlags : 0, metrics);
  RECTL rect{};
  WinQueryWindowRect(frame, &rect);
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const LONG corner = border + metrics.titleBarHeight;
  const bool left = x < border, right = x >= rect.xRight - border;
  const bool bottom = y < border, top = y >= rect.yTop - border;
  const bool acrossX = left || right, acrossY = bottom || top;
  unsigned edges = 0;
  if (left || (acrossY && x < corner)) edges |= static_cast<unsigned>(SizeEdge::Left);
  if (right || (acrossY && x >= rect.xRight - corner))
    edges |= static_cast<unsigned>(SizeEdge::Right);
  if (bottom || (acrossX && y < corner)) edges |= static_cast<unsigned>(SizeEdge::Bottom);
  if (top || (acrossX && y >= rect.yTop - corner)) edges |= static_cast<unsigned>(SizeEdge::Top);
  return edges;
}

// Which edges of a sizing border a cell of the frame lies on.
unsigned edgesAt(HWND frame, MPARAM mp1) {
  if (const TextMeasure* measure = core::textMeasure()) return edgesAtPixels(frame, mp1, *measure);
  const core::CellRect cells = core::windowCells(frame);
  const core::CellOffset at = core::cellOfMouse(frame, mp1);
  const LONG column = at.column;
  const LONG row = at.row;
  unsigned edges = 0;
  if (column <= 0) edges |= static_cast<unsigned>(SizeEdge::Left);
  if (column >= cells.width - 1) edges |= static_cast<unsigned>(SizeEdge::Right);
  if (row <= 0) edges |= static_cast<unsigned>(SizeEdge::Top);
  if (row >= cells.height - 1) edges |= static_cast<unsigned>(SizeEdge::Bottom);
  return edges;
}

bool canSize(HWND frame, const FrameState& state) {
  return ((state.createFlags & FCF_SIZEBORDER) ||
          (WinQueryWindowULong(frame, QWL_STYLE) & FS_SIZEBORDER)) &&
         !state.minimized && !state.maximized;
}

// The client takes the focus back from a frame restored from minimized (a minimized frame
// holds the focus itself, so that Enter and Alt+Space reach it).
void takeFocusBack(HWND frame) {
  const FrameState* state = frameState(frame);
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  if (state && !state->minimized && state->tracking == Tracking::None && client &&
      WinQueryFocus(HWND_DESKTOP) == frame && WinIsWindowVisible(client)) {
    WinSetFocus(HWND_DESKTOP, client);
  }
}

bool ownsMenuMode(HWND frame) {
  const HWND root = menu::menuModeRoot();
  return root && WinQueryWindow(root, QW_PARENT) == frame;
}

// The frame's keys, before the focus window sees them. True when the frame took the key.
bool frameKey(HWND hwnd, USHORT flags, USHORT ch, USHORT vk) {
  FrameState* state = frameState(hwnd);
  if (!state || (flags & KC_KEYUP)) return false;
  if (state->tracking != Tracking::None) return trackingKey(hwnd, flags, vk);
  const USHORT key = (flags & KC_VIRTUALKEY) ? vk : 0;
  const bool alt = (flags & KC_ALT) != 0;
  const bool plain = !(flags & (KC_ALT | KC_CTRL | KC_SHIFT));
  const HWND actionBar = WinWindowFromID(hwnd, FID_MENU);
  const HWND sysMenu = WinWindowFromID(hwnd, FID_SYSMENU);
  if (menu::inMenuMode()) {
    if (key == VK_F10 && plain && ownsMenuMode(hwnd)) {
      menu::endMenuMode();
      return true;
    }
    return false;  // the menu that has the focus takes the key
  }
  if (key == VK_F10 && plain && actionBar && WinIsWindowVisible(actionBar)) {
    WinSendMsg(actionBar, MM_STARTMENUMODE, MPFROMSHORT(FALSE), 0);
    return true;
  }
  // Alt+F7 moves any movable window with a title bar, system menu or not (a dialog larger than
  // a small terminal can so be brought into view part by part), as the system menu's Move does.
  if (alt && key == VK_F7 && WinWindowFromID(hwnd, FID_TITLEBAR) && canMove(hwnd)) {
    startKeyboardTracking(hwnd, Tracking::Move);
    return true;
  }
  if (alt && key == VK_F4 && sysMenu) {
    WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
  }
  if (alt && (key == VK_SPACE || (ch & 0xFF) == ' ') && sysMenu) {
    WinSendMsg(sysMenu, MM_STARTMENUMODE, MPFROMSHORT(TRUE), 0);
    return true;
  }
  const char letter = static_cast<char>(ch & 0xFF);
  if (alt && !(flags & KC_CTRL) && letter && actionBar && WinIsWindowVisible(actionBar) &&
      menu::indexOfMnemonic(actionBar, letter) >= 0) {
    menu::startMenuMode(actionBar, -1, false);
    menu::menuModeChar(static_cast<USHORT>(KC_CHAR | KC_ALT), static_cast<USHORT>(letter), 0);
    return true;
  }
  if (state->minimized && plain && (key == VK_ENTER || key == VK_NEWLINE)) {
    WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return true;
  }
  return false;
}

MRESULT systemCommand(HWND hwnd, USHORT command) {
  FrameState* state = frameState(hwnd);
  if (!state) return 0;
  switch (command) {
    case SC_CLOSE: {
      // The frame's Close asks the client (a dialog: the dialog itself) to close.
      HWND client = WinWindowFromID(hwnd, FID_CLIENT);
      WinSendMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
      break;
    }
    case SC_MINIMIZE:
      if (!state->minimized) minimizeFrame(hwnd);
      break;
    case SC_MAXIMIZE:
      if (!state->maximized) maximizeFrame(hwnd);
      break;
    case SC_RESTORE:
      if (state->minimized || state->maximized) restoreFrame(hwnd);
      break;
    case SC_MOVE: startKeyboardTracking(hwnd, Tracking::Move); break;
    case SC_SIZE: startKeyboardTracking(hwnd, Tracking::Size); break;
    case SC_HELPEXTENDED: core::extendedHelp(hwnd); break;
    default: break;
  }
  return 0;
}

}  // namespace

FrameState* frameState(HWND hwnd) {
  auto found = frames().find(hwnd);
  return found == frames().end() ? nullptr : &found->second;
}

bool hasFrameState(HWND hwnd) { return frameState(hwnd) != nullptr; }

HWND frameOf(HWND hwnd) {
  for (HWND window = hwnd; window && window != HWND_DESKTOP;
       window = WinQueryWindow(window, QW_PARENT)) {
    if (hasFrameState(window)) return window;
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
  const core::CellRect cells = core::windowCells(frame);
  columns = cells.width;
  rows = cells.height;
}

// Layout in cells, from the top: the title bar sits in the top border row (a terminal has no
// rows to spare for a separate one), with the system menu button at its left and the min/max
// buttons at its right; then the action bar row; the client takes the rest inside the border.
// A minimized frame is its title row alone.
void layoutFrame(HWND frame) {
  FrameState* state = frameState(frame);
  if (!state) return;
  if (const TextMeasure* measure = core::textMeasure()) {
    layoutFramePixels(frame, *measure);
    return;
  }
  LONG columns = 0;
  LONG rows = 0;
  frameCells(frame, columns, rows);
  const LONG edge = hasBorder(frame) && !state->minimized ? 1 : 0;
  LONG titleLeft = edge;
  LONG titleRight = columns - edge;  // exclusive
  const HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
  if (sysMenu) {
    placeChild(frame, FID_SYSMENU, titleLeft, 0, 3, 1, true);
    titleLeft += 3;
  }
  if (HWND minMax = WinWindowFromID(frame, FID_MINMAX)) {
    const menu::MenuData* data = menu::menuData(minMax);
    const LONG width = state->minimized || !data ? 0 : 3 * static_cast<LONG>(data->items.size());
    placeChild(frame, FID_MINMAX, titleRight - width, 0, width, 1, !state->minimized);
    titleRight -= width;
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

void forgetFrame(HWND hwnd) { frames().erase(hwnd); }

MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      const auto* data = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1));
      FrameState& state = frames()[hwnd];
      if (data) state.createFlags = data->flCreateFlags;
      core::setTopLevelMovable(hwnd, !(state.createFlags & core::kFrameNotMovable));
      createFrameControls(hwnd, data);
      return MRFROMLONG(FALSE);
    }
    case WM_SIZE:
    case WM_UPDATEFRAME:
      layoutFrame(hwnd);
      takeFocusBack(hwnd);
      // Every part of the frame depends on its size: border, title and the client's place.
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MINMAXFRAME:
      if (auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1))) adjustMinMax(hwnd, *swp);
      updateFrameMenus(hwnd);
      return 0;
    case WM_PAINT: paintFrame(hwnd); return 0;
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    case WM_ACTIVATE:
      if (SHORT1FROMMP(mp1)) showTitleOnTerminal(hwnd);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      if (isActiveFrame(hwnd)) showTitleOnTerminal(hwnd);
      return result;
    }
    case WM_TRANSLATEACCEL: {
      const auto* qmsg = static_cast<const QMSG*>(PVOIDFROMMP(mp1));
      if (!qmsg || qmsg->msg != WM_CHAR) return MRFROMLONG(FALSE);
      return MRFROMLONG(frameKey(hwnd, SHORT1FROMMP(qmsg->mp1), SHORT1FROMMP(qmsg->mp2),
                                 SHORT2FROMMP(qmsg->mp2)));
    }
    case WM_CHAR:
      // Keys reach the frame itself when it has the focus: minimized, or moving and sizing.
      if (frameKey(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
        return MRFROMLONG(TRUE);
      return MRFROMLONG(FALSE);
    case WM_BUTTON1DOWN: {
      FrameState* state = frameState(hwnd);
      if (state && canSize(hwnd, *state)) {
        if (const unsigned edges = edgesAt(hwnd, mp1)) {
          startMouseTracking(hwnd, hwnd, Tracking::Size, edges, mouseDesktopPoint(hwnd, mp1));
        }
      }
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
      if (trackingMouseMessage(hwnd, hwnd, msg, mp1)) return MRFROMLONG(TRUE);
      break;
    case WM_COMMAND:
    case WM_HELP:
    case WM_MENUSELECT:
    case WM_MENUEND:
      // Commands from the frame's menus and pop-ups it owns reach the client, as in PM.
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
      if (msg == WM_HELP) break;
      return 0;
    case WM_INITMENU:
      if (SHORT1FROMMP(mp1) == SC_SYSMENU) {
        updateFrameMenus(hwnd);
        return 0;
      }
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
      return 0;
    case WM_CLOSE:
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
        return WinSendMsg(client, WM_CLOSE, mp1, mp2);
      break;
    case WM_SYSCOMMAND: return systemCommand(hwnd, SHORT1FROMMP(mp1));
    default: break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::frame
