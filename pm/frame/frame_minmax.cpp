// frame_minmax.cpp: the frame controls a frame is created with (title bar, system menu, min/max
// buttons, action bar, task-list entry), and minimizing, maximizing and restoring. A
// minimized frame is its title row alone at the bottom left of the desktop; a maximized one
// fills the desktop.
#include <algorithm>
#include <string>

#include "pm/core/text_measure.h"
#include "pm/core/window_system.h"
#include "pm/frame/frame_state.h"
#include "pm/menu/menu.h"

namespace pm::frame {
namespace {

constexpr USHORT kItem = MIS_TEXT | MIS_SYSCOMMAND;

const MTITEMTEMPLATE kSystemItems[] = {
    {kItem, 0, SC_RESTORE, "~Restore", nullptr},     {kItem, 0, SC_MOVE, "~Move", nullptr},
    {kItem, 0, SC_SIZE, "~Size", nullptr},           {kItem, 0, SC_MINIMIZE, "Mi~nimize", nullptr},
    {kItem, 0, SC_MAXIMIZE, "Ma~ximize", nullptr},   {MIS_SEPARATOR, 0, 0, nullptr, nullptr},
    {kItem, 0, SC_CLOSE, "~Close\tAlt+F4", nullptr},
};
const MENUTEMPLATE kSystemMenu = {437, kSystemItems, std::size(kSystemItems)};
// The system menu button: "[■]" at the left of the title bar.
const MTITEMTEMPLATE kSystemButtonItems[] = {
    {MIS_TEXT | MIS_SUBMENU, 0, SC_SYSMENU, "[\xFE]", &kSystemMenu},
};
const MENUTEMPLATE kSystemButton = {437, kSystemButtonItems, 1};

// Min/max buttons "[▼]" and "[▲]"; a maximized frame shows "[↕]" (restore) in place of "[▲]".
constexpr const char* kMinimizeText = "[\x1F]";
constexpr const char* kMaximizeText = "[\x1E]";
constexpr const char* kRestoreText = "[\x12]";
const MTITEMTEMPLATE kMinMaxItems[] = {
    {kItem, 0, SC_MINIMIZE, kMinimizeText, nullptr},
    {kItem, 0, SC_MAXIMIZE, kMaximizeText, nullptr},
};

void setDisabled(HWND menu, USHORT id, bool disabled) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, disabled ? MIA_DISABLED : 0));
}

std::string titleOf(HWND frame) {
  char buffer[MAXNAMEL + 4] = {};
  WinQueryWindowText(frame, sizeof buffer, buffer);
  return buffer;
}

// The spans of x the other minimized frames take along the bottom, in pixels.
std::vector<std::pair<LONG, LONG>> minimizedSpans(HWND frame) {
  std::vector<std::pair<LONG, LONG>> taken;
  for (HWND other = WinQueryWindow(HWND_DESKTOP, QW_TOP); other;
       other = WinQueryWindow(other, QW_NEXT)) {
    const FrameState* state = frameState(other);
    if (other == frame || !state || !state->minimized) continue;
    SWP swp{};
    WinQueryWindowPos(other, &swp);
    taken.emplace_back(swp.x, swp.x + swp.cx);
  }
  return taken;
}

// The first place from the left where a span of width is free of the taken ones (pixels or
// columns, as the spans are).
LONG firstFree(const std::vector<std::pair<LONG, LONG>>& taken, LONG width) {
  LONG x = 0;
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& [left, right] : taken) {
      if (x < right && x + width > left) {
        x = right;
        moved = true;
      }
    }
  }
  return x;
}

// On a pixel surface: a tile of the title bar inside its border, as wide as its title (within
// limits) and its system-menu button.
SWP minimizedPlacePixels(HWND frame, const TextMeasure& measure) {
  const core::PixelFrameMetrics metrics = core::pixelFrameMetrics(measure);
  const FrameState* state = frameState(frame);
  const LONG border = core::pixelFrameBorder(WinQueryWindowULong(frame, QWL_STYLE),
                                             state ? state->createFlags : 0, metrics);
  const LONG title = std::clamp<LONG>(measure.textWidth(titleOf(frame)) + 16, 64, 240);
  SWP place{};
  place.cx =
      title + (WinWindowFromID(frame, FID_SYSMENU) ? metrics.titleBarHeight : 0) + 2 * border;
  place.cy = metrics.titleBarHeight + 2 * border;
  place.x = firstFree(minimizedSpans(frame), place.cx);
  place.y = 0;
  return place;
}

// Where a minimized frame goes: the first free place along the bottom row, left to right.
SWP minimizedPlace(HWND frame) {
  if (const TextMeasure* measure = core::textMeasure())
    return minimizedPlacePixels(frame, *measure);
  const LONG titleColumns = std::clamp<LONG>(static_cast<LONG>(titleOf(frame).size()) + 2, 8, 30);
  const LONG columns = titleColumns + (WinWindowFromID(frame, FID_SYSMENU) ? 3 : 0);
  // The column spans of the other minimized frames.
  std::vector<std::pair<LONG, LONG>> taken = minimizedSpans(frame);
  for (auto& [left, right] : taken) {
    left /= kCellWidth;
    right /= kCellWidth;
  }
  const LONG column = firstFree(taken, columns);
  SWP place{};
  place.x = column * kCellWidth;
  place.y = 0;
  place.cx = columns * kCellWidth;
  place.cy = kCellHeight;
  return place;
}

// Where a maximized frame goes: the whole desktop.
SWP desktopPlace(HWND frame) {
  RECTL desktop{};
  WinQueryWindowRect(HWND_DESKTOP, &desktop);
  return SWP{0, desktop.yTop, desktop.xRight, 0, 0, 0, frame};
}

}  // namespace

void createFrameControls(HWND frame, const FRAMECDATA* data) {
  const ULONG flags = data ? data->flCreateFlags : 0;
  if (flags & FCF_TITLEBAR) {
    WinCreateWindow(frame, WC_TITLEBAR, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR,
                    nullptr, nullptr);
  }
  if (flags & FCF_SYSMENU) {
    menu::createMenu(frame, frame, kSystemButton, WS_VISIBLE | MS_TITLEBUTTON, FID_SYSMENU);
  }
  if (flags & (FCF_MINBUTTON | FCF_MAXBUTTON)) {
    const bool both = (flags & FCF_MINMAX) == FCF_MINMAX;
    const MENUTEMPLATE buttons = {437, (flags & FCF_MINBUTTON) ? kMinMaxItems : kMinMaxItems + 1,
                                  both ? 2u : 1u};
    menu::createMenu(frame, frame, buttons, WS_VISIBLE | MS_TITLEBUTTON, FID_MINMAX);
  }
  if ((flags & FCF_MENU) && data) WinLoadMenu(frame, data->hmodResources, data->idResources);
  if (flags & FCF_TASKLIST) {
    // Listed under the frame's title: an empty title in the entry follows the window's.
    SWCNTRL entry{};
    entry.hwnd = frame;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    WinAddSwitchEntry(&entry);
  }
  updateFrameMenus(frame);
  layoutFrame(frame);
}

void updateFrameMenus(HWND frame) {
  const FrameState* state = frameState(frame);
  if (!state) return;
  const bool normal = !state->minimized && !state->maximized;
  const bool sizeable = (state->createFlags & FCF_SIZEBORDER) ||
                        (WinQueryWindowULong(frame, QWL_STYLE) & FS_SIZEBORDER);
  if (HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU)) {
    setDisabled(sysMenu, SC_RESTORE, normal);
    setDisabled(sysMenu, SC_MOVE, !normal);
    setDisabled(sysMenu, SC_SIZE, !sizeable || !normal);
    setDisabled(sysMenu, SC_MINIMIZE, !(state->createFlags & FCF_MINBUTTON) || state->minimized);
    setDisabled(sysMenu, SC_MAXIMIZE, !(state->createFlags & FCF_MAXBUTTON) || state->maximized);
  }
  if (HWND minMax = WinWindowFromID(frame, FID_MINMAX)) {
    if (menu::MenuData* data = menu::menuData(minMax)) {
      for (menu::MenuItem& item : data->items) {
        if (item.id == SC_MAXIMIZE || item.id == SC_RESTORE) {
          item.id = state->maximized ? SC_RESTORE : SC_MAXIMIZE;
          item.text = state->maximized ? kRestoreText : kMaximizeText;
        }
      }
      WinInvalidateRect(minMax, nullptr, FALSE);
    }
  }
}

void adjustMinMax(HWND frame, SWP& swp) {
  FrameState* state = frameState(frame);
  if (!state) return;
  if (!state->minimized && !state->maximized) WinQueryWindowPos(frame, &state->restored);
  SWP place = state->restored;
  if (swp.fl & SWP_MINIMIZE) {
    state->maximizedBeforeMinimize = state->maximized;
    state->minimized = true;
    state->maximized = false;
    place = minimizedPlace(frame);
  } else if (swp.fl & SWP_MAXIMIZE) {
    state->minimized = false;
    state->maximized = true;
    place = desktopPlace(frame);
  } else {
    // A frame minimized from maximized comes back maximized, as in PM.
    const bool backToMaximized = state->minimized && state->maximizedBeforeMinimize;
    state->minimized = false;
    state->maximized = backToMaximized;
    if (backToMaximized) {
      WinSetWindowULong(frame, QWL_STYLE, WinQueryWindowULong(frame, QWL_STYLE) | WS_MAXIMIZED);
      place = desktopPlace(frame);
    }
  }
  swp.fl |= SWP_MOVE | SWP_SIZE;
  swp.x = place.x;
  swp.y = place.y;
  swp.cx = place.cx;
  swp.cy = place.cy;
}

namespace {

void changeState(HWND frame, ULONG how) {
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, how);
  const FrameState* state = frameState(frame);
  if (!state) return;
  layoutFrame(frame);
  WinInvalidateRect(frame, nullptr, TRUE);
  // Keys reach a minimized frame itself: Enter restores it, Alt+Space opens its menu.
  if (state->minimized && frameOf(WinQueryFocus(HWND_DESKTOP)) == frame)
    WinSetFocus(HWND_DESKTOP, frame);
}

}  // namespace

void minimizeFrame(HWND frame) { changeState(frame, SWP_MINIMIZE); }
void maximizeFrame(HWND frame) { changeState(frame, SWP_MAXIMIZE); }
void restoreFrame(HWND frame) { changeState(frame, SWP_RESTORE); }

}  // namespace pm::frame
