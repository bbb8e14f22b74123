// core_state.h: the core's own records (windows, classes, the queue, focus) shared by the
// files of pm/core. Nothing outside pm/core includes it; others use window_system.h.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm/backend/backend.h"
#include "pm/core/pm_core.h"
#include "pm/core/window_system.h"

namespace pm::core {

struct WindowClass {
  std::string name;
  PFNWP procedure = nullptr;
  ULONG style = 0;
  ULONG cbWindowData = 0;
};

struct Window {
  HWND handle = 0;
  Window* parent = nullptr;
  std::vector<Window*> children;  // z-order, bottom (painted first) to top
  HWND owner = 0;
  const WindowClass* windowClass = nullptr;
  PFNWP procedure = nullptr;
  ULONG style = 0;
  USHORT id = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // pixels, relative to the parent
  // A top-level window: where it was last placed, as asked (before it was kept on screen). A
  // terminal resize places it from here again, so it comes back when the room does.
  struct Placement {
    LONG x = 0, y = 0, cx = 0, cy = 0;
  } placed;
  std::string text;
  std::vector<unsigned char> words;
  HWND savedFocus = 0;  // a top-level window: the focus to give back on activation
  // Where the window's last paint put the text cursor (terminal cells), or -1: shown while
  // the window has the focus.
  int caretColumn = -1, caretRow = -1;
  bool destroying = false;
  bool castsShadow = false;  // a top-level window: dims the cells right of it and below it
  // Pixels: a top-level window's damage (logical pixels, top-left origin, within it), what a
  // higher layer said it is, and whether a modal loop runs for it.
  std::vector<PixelRect> pixelDamage;
  TopLevelKind topLevelKind = TopLevelKind::Other;
  bool modal = false;
  bool fixedPlace = false;  // a frame the user may not move
};

struct Core {
  bool initialized = false;
  Backend* backend = nullptr;
  std::unique_ptr<Backend> ownedBackend;  // the terminal backend WinInitialize made

  // Handles: slot index in the low 16 bits, a generation in the high 16, so a handle of a
  // destroyed window is refused even when its slot is used again.
  struct Slot {
    std::unique_ptr<Window> window;
    uint16_t generation = 0;
  };
  std::vector<Slot> slots{1};  // slot 0 is never used
  std::vector<size_t> freeSlots;
  Window desktop;
  Window objectRoot;

  std::map<std::string, std::unique_ptr<WindowClass>> classes;
  std::deque<QMSG> queue;
  bool queueCreated = false;
  ULONG time = 0;

  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;

  // Double clicks: the last button press.
  int lastDownButton = 0;
  int lastDownColumn = -1;
  int lastDownRow = -1;
  uint64_t lastDownTime = 0;

  CellGrid grid;  // the screen as composed; it marks the cells written since the last present
  // Screen cells to compose again (one span of columns per row); damaged when any is set.
  std::vector<RowChange> damage;
  std::vector<RowChange> composingDamage;  // what the composition under way paints
  bool damaged = false;
  bool fullRedraw = false;
  bool composing = false;
  Caret shownCaret;
  bool beepPending = false;    // heard once at the next frame, however many came
  bool resizePending = false;  // the desktop has a new size the windows are not fitted to yet
  std::vector<DestroyHook> destroyHooks;
  std::vector<FocusHook> focusHooks;
  // The desktop is being closed (a hang-up, a terminate request): until the run ends, every
  // frame is asked once to close.
  bool desktopClosing = false;
  std::vector<HWND> framesAskedToClose;
  // Pixels: what the backend was last told of each top-level window, and their order.
  std::map<HWND, TopLevelInfo> shownTopLevels;
  std::vector<uint32_t> shownStack;
  bool composingFresh = false;  // the paint check's composition: nothing is presented
};

// Inline, as nearly every call of the window system asks for it (dozens of times a key).
inline Core& state() {
  static Core core;
  return core;
}
Window* lookup(HWND hwnd);  // nullptr for an invalid handle; the desktop for HWND_DESKTOP
HWND allocateHandle(std::unique_ptr<Window> window);
void freeHandle(HWND hwnd);
void resetState();

// Desktop size in pixels, from the backend.
LONG desktopWidth();
LONG desktopHeight();

// Send without the validity check (the caller has looked the window up).
MRESULT send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2);
void post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Screen cells of a window in desktop cells, rows counted from the bottom.
struct DesktopCells {
  LONG left = 0, bottom = 0, right = 0, top = 0;
};
DesktopCells desktopCellsOf(const Window* w);

// Painting and input (paint.cpp, input.cpp).
// Composes what is damaged, presents what changed and sounds a beep that is waiting.
void composeAndPresent();
// The windows fitted to a desktop whose size changed (a resize waits for the input burst it
// came in to end); true when there was one.
bool fitPendingResize();
// Drops the painter of every presentation space still open (WinTerminate).
void forgetPainters();
void handleInput(const InputEvent& event);
// While the desktop is being closed: asks each frame not yet asked to close; true if any was.
bool closeLateFrames();
// Focus and activation bookkeeping when a window goes away or is hidden (focus.cpp).
void windowLeaving(Window* w);
// A top-level window placed by a program or the user: kept on screen and remembered there.
void placeOnScreen(Window* w);
// The desktop has a new size: every top-level window is fitted to it (window_pos.cpp).
void fitToDesktop(HWND hwnd);
bool isDescendant(const Window* w, const Window* ancestor);

}  // namespace pm::core
