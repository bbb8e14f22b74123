// frame_state.h: what the frame class keeps per frame window, shared by the frame's files
// (class procedure, title bar, moving and sizing, minimize and maximize, standard windows).
#pragma once

#include "pm/core/text_measure.h"
#include "pm/core/units.h"
#include "pm/frame/pm_frame.h"

namespace pm::frame {

enum class Tracking : uint8_t { None, Move, Size };
enum class SizeEdge : uint8_t { None = 0, Left = 1, Right = 2, Bottom = 4, Top = 8 };

struct FrameState {
  ULONG createFlags = 0;  // FCF_* the frame was made with
  SWP restored{};         // position and size to return to from minimized or maximized
  bool minimized = false;
  bool maximized = false;
  Tracking tracking = Tracking::None;
  bool trackingByMouse = false;
  unsigned sizeEdges = 0;  // SizeEdge bits while sizing with the mouse
  SWP trackStart{};        // the frame before tracking began (Esc goes back to it)
  POINTL mouseStart{};     // desktop point where a mouse drag began
  HWND focusBeforeTracking = 0;
  bool maximizedBeforeMinimize = false;
};

// The window procedures of the frame and title bar classes (registered in register_frames.cpp).
MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY titleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The state of a frame window; nullptr when hwnd is not a frame.
FrameState* frameState(HWND hwnd);
// True for a window the frame class keeps state for: one its procedure saw created (a standard
// frame or a dialog) and that is not freed yet. The core's isOfFrameClass asks only the class.
bool hasFrameState(HWND hwnd);

// Whether the frame draws a border (one cell wide) around itself.
bool hasBorder(HWND frame);
// Places the frame controls (title bar, system menu, min/max buttons, action bar) and the
// client in the frame's current size.
void layoutFrame(HWND frame);
// The same on a pixel surface, by the font's measure (frame_pixels.cpp).
void layoutFramePixels(HWND frame, const TextMeasure& measure);
// The frame's size in cells.
void frameCells(HWND frame, LONG& columns, LONG& rows);
// True when the frame is the active window.
bool isActiveFrame(HWND frame);

// The frame controls of the creation flags, made at WM_CREATE (frame_minmax.cpp, with the
// system menu).
void createFrameControls(HWND frame, const FRAMECDATA* data);
// The frame's answer to WM_MINMAXFRAME: where a minimized, maximized or restored frame goes.
void adjustMinMax(HWND frame, SWP& swp);
// Minimize, maximize, restore (frame_minmax.cpp).
void minimizeFrame(HWND frame);
void maximizeFrame(HWND frame);
void restoreFrame(HWND frame);
// Updates the system menu's and min/max buttons' items for the frame's state.
void updateFrameMenus(HWND frame);

// Moving and sizing (frame_tracking.cpp).
// Whether the user may move the frame now: every way of moving asks (Move, Alt+F7, a drag).
bool canMove(HWND frame);
void startKeyboardTracking(HWND frame, Tracking what);
// A key while tracking; true when it was taken.
bool trackingKey(HWND frame, USHORT flags, USHORT vk);
// Mouse dragging of the frame: by the title bar (move) or by the border (size).
void startMouseTracking(HWND frame, HWND captureWindow, Tracking what, unsigned edges,
                        POINTL desktopPoint);
void trackingMouseMove(HWND frame, POINTL desktopPoint);
void endMouseTracking(HWND frame);
// A mouse move or button-1 release reaching hwnd (the frame or its title bar): true when it
// was the drag's, and for every button-1 release, which is taken whether or not it ends a drag.
bool trackingMouseMessage(HWND frame, HWND hwnd, ULONG msg, MPARAM mp1);
// A mouse message's point (mp1, in hwnd's coordinates) on the desktop.
POINTL mouseDesktopPoint(HWND hwnd, MPARAM mp1);

// The frame the window belongs to (itself, or the nearest frame among its parents).
HWND frameOf(HWND hwnd);

// Drops the state of a frame that is being freed.
void forgetFrame(HWND frame);

// The task list (switch_list.cpp): removes every entry of a window that is being freed.
void removeEntriesOf(HWND hwnd);

// The terminal shows the title of the active frame (terminal_title.cpp).
void showTitleOnTerminal(HWND frame);

// Registers the frame and title bar classes, called by WinInitialize.
void registerFrameClasses(HAB hab);

}  // namespace pm::frame
