// window_system.h: what the core offers the platform's own classes (frames, menus, controls,
// the help window, the dialog manager) beyond pm_core.h: window cells, hit tests, class
// names, the stored window text, redraw requests, destroy and focus notifications.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>

#include "pm/backend/backend.h"
#include "pm/core/pm_core.h"

namespace pm::core {

// A frame creation flag of the platform's own, above the FCF_ bits of pm_core.h: no one moves the
// frame, neither the mouse nor the keyboard (a message box made without MB_MOVEABLE).
inline constexpr ULONG kFrameNotMovable = 0x00800000;

// A window's cells on the screen, in terminal coordinates (row 0 at the top), not clipped.
struct CellRect {
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  bool contains(int c, int r) const {
    return c >= column && r >= row && c < column + width && r < row + height;
  }
};
// The cells two rectangles share (an empty rectangle when none).
inline CellRect intersect(const CellRect& a, const CellRect& b) {
  const int left = std::max(a.column, b.column), top = std::max(a.row, b.row);
  const int right = std::min(a.column + a.width, b.column + b.width);
  const int bottom = std::min(a.row + a.height, b.row + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
CellRect windowCells(HWND hwnd);

// The cell of a point in a window (pixels from its lower left, as a mouse message's mp1 gives
// it): column counted from the window's left cell, row from its top one. The one rounding of
// points to cells, floor division: a point left of or below the window (the mouse captured)
// gets a column below 0 or a row past the last.
struct CellOffset {
  int column = 0;
  int row = 0;
};
CellOffset cellOfPoint(HWND hwnd, LONG x, LONG y);
inline CellOffset cellOfMouse(HWND hwnd, MPARAM mp1) {
  return cellOfPoint(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                     static_cast<SHORT>(SHORT2FROMMP(mp1)));
}
int desktopColumns();
int desktopRows();

// The topmost visible window at a terminal cell (the deepest child), passing over windows that
// answer WM_HITTEST with HT_TRANSPARENT; 0 for the desktop or when one answered HT_DISCARD.
HWND windowAtCell(int column, int row);
// The same on a pixel surface, at a desktop point (pixels, lower-left origin).
HWND windowAtPixel(LONG x, LONG y);

// The child of the desktop (or of the object window) that contains hwnd; hwnd itself for a
// top-level window; 0 for the desktop or an invalid handle.
HWND topLevelOf(HWND hwnd);
// True for a window created with class WC_FRAME (standard frames and dialogs; see pm/dialog for
// which frames are dialogs), whatever procedure it has now.
bool isOfFrameClass(HWND hwnd);
// The class name a window was created with, or "" for an invalid handle.
std::string_view classNameOf(HWND hwnd);
// The text the core keeps for the window (what WinDefWindowProc answers to
// WM_QUERYWINDOWPARAMS); a class that keeps its own text answers the message itself.
std::string_view storedText(HWND hwnd);
// Enabled and visible itself and all its ancestors: what mouse input and dialog navigation
// may reach.
bool isEffectivelyEnabled(HWND hwnd);
bool isEffectivelyVisible(HWND hwnd);

// Painting by damage. What changes a window's look damages its cells; the damaged cells are
// composed again before the program next waits for input (WinInvalidateRect does the same
// for a program). requestRedraw damages the whole screen; full also sends every cell to the
// terminal again (Ctrl+L, a backend's Redraw).
void requestRedraw(bool full = false);
void damageWindow(HWND hwnd);  // its visible cells, children included
// A top-level window that stands above the others (a dialog, a message box, the help window):
// it dims the column right of it and the row below it, one cell off, as a pull-down's shadow
// does. The shadow lies outside the window's rectangle, so WinQueryWindowRect and the window's
// position do not change; the window's damage covers it.
void setCastsShadow(HWND hwnd);
// The whole screen composed afresh into grid, with the caret it shows, leaving the screen and
// its damage as they were: tests compare it with what painting by damage composed.
void composeEverything(pm::CellGrid& grid, pm::Caret& caret);
// Runs check after every composition (nullptr: none); tests use it with composeEverything.
void setPaintCheck(std::function<void()> check);

// Called with each window about to be freed, after its WM_DESTROY (and its children's).
using DestroyHook = void (*)(HWND hwnd);
void addDestroyHook(DestroyHook hook);

// Called with the new focus window (0 for none) each time the focus has moved; the dialog
// manager moves the default push button with it.
using FocusHook = void (*)(HWND hwndFocus);
void addFocusHook(FocusHook hook);

}  // namespace pm::core
