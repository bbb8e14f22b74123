// input.cpp: backend events become messages. Keys become WM_CHAR for the focus window with
// PM's flags; mouse events go to the window under the pointer (or the capture) in its own
// coordinates; resize and close reach the desktop and the frames.
#include <algorithm>
#include <string>

#include "pm/core/core_state.h"
#include "pm/core/painter.h"
#include "pm/core/text_measure.h"
#include "pm/core/units.h"

using namespace pm::core;

namespace {

constexpr uint64_t kDoubleClickMs = 500;

// PC keyboard scan codes, for KC_SCANCODE; programs rarely look at them.
UCHAR scanCodeOf(USHORT vk, UCHAR ch) {
  switch (vk) {
    case VK_ESC: return 0x01;
    case VK_BACKSPACE: return 0x0E;
    case VK_TAB:
    case VK_BACKTAB: return 0x0F;
    case VK_NEWLINE: return 0x1C;
    case VK_ENTER: return 0x5A;
    case VK_SPACE: return 0x39;
    case VK_HOME: return 0x60;
    case VK_UP: return 0x61;
    case VK_PAGEUP: return 0x62;
    case VK_LEFT: return 0x63;
    case VK_RIGHT: return 0x64;
    case VK_END: return 0x65;
    case VK_DOWN: return 0x66;
    case VK_PAGEDOWN: return 0x67;
    case VK_INSERT: return 0x68;
    case VK_DELETE: return 0x69;
    default: break;
  }
  if (vk >= VK_F1 && vk <= VK_F10) return static_cast<UCHAR>(0x3B + (vk - VK_F1));
  if (vk == VK_F11) return 0x57;
  if (vk == VK_F12) return 0x58;
  static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
  static const UCHAR starts[] = {0x02, 0x10, 0x1E, 0x2C};
  const char lower = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == lower) return static_cast<UCHAR>(starts[r] + i);
  return 0;
}

// Keys that are characters too carry both, as in PM (Space, Enter, Tab, Backspace, Esc).
void completeKey(USHORT& vk, UCHAR& ch, bool& hasChar) {
  if (!vk && hasChar) {
    switch (ch) {
      case ' ': vk = VK_SPACE; break;
      case '\r':
      case '\n':
        vk = VK_NEWLINE;
        ch = '\r';
        break;
      case '\t': vk = VK_TAB; break;
      case 0x08:
      case 0x7F:
        vk = VK_BACKSPACE;
        ch = 0x08;
        break;
      case 0x1B: vk = VK_ESC; break;
      default: break;
    }
  } else if (vk && !hasChar) {
    hasChar = true;
    switch (vk) {
      case VK_SPACE: ch = ' '; break;
      case VK_NEWLINE:
      case VK_ENTER: ch = '\r'; break;
      case VK_TAB:
      case VK_BACKTAB: ch = '\t'; break;
      case VK_BACKSPACE: ch = 0x08; break;
      case VK_ESC: ch = 0x1B; break;
      default: hasChar = false; break;
    }
  }
}

void handleKey(const pm::KeyInput& key) {
  Core& c = state();
  USHORT vk = key.vk;
  UCHAR ch = 0;
  bool hasChar = false;
  if (key.ch) {
    const int byte = pm::unicodeToCp437(key.ch);
    if (byte < 0) {  // only single-byte characters of code page 437 are taken
      c.beepPending = true;
      return;
    }
    ch = static_cast<UCHAR>(byte);
    hasChar = true;
  }
  completeKey(vk, ch, hasChar);
  if (vk == VK_TAB && key.shift) vk = VK_BACKTAB;
  USHORT flags = KC_SCANCODE;
  if (vk) flags |= KC_VIRTUALKEY;
  if (hasChar) flags |= KC_CHAR;
  if (key.shift) flags |= KC_SHIFT;
  if (key.ctrl) flags |= KC_CTRL;
  if (key.alt) flags |= KC_ALT;
  HWND target = WinQueryFocus(HWND_DESKTOP);
  if (!target) target = WinQueryActiveWindow(HWND_DESKTOP);
  if (!target) return;
  const ULONG mp1 = flags | (1u << 16) | (static_cast<ULONG>(scanCodeOf(vk, ch)) << 24);
  post(target, WM_CHAR, MPFROMLONG(mp1), MPFROM2SHORT(hasChar ? ch : 0, vk));
}

// A paste goes to the focus window as one EM_PASTE, in code page 437: the characters typing
// would bring, without control characters (line ends among them), so that a paste never
// presses a button or moves the focus. A window that takes no paste ignores it.
void handlePaste(const std::u32string& text) {
  const HWND target = WinQueryFocus(HWND_DESKTOP);
  if (!target) return;
  std::string bytes;
  bool refused = false;
  for (char32_t ch : text) {
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) continue;
    const int byte = pm::unicodeToCp437(ch);
    if (byte < 0) {
      refused = true;  // no byte, as a typed key with none is refused
    } else {
      bytes += static_cast<char>(byte);
    }
  }
  WinSendMsg(target, EM_PASTE, MPFROMP(bytes.c_str()), MPFROMLONG(refused));
}

// Activates a top-level window, or when it is disabled (the owner of a modal dialog) the
// topmost enabled window it owns.
void activateOrItsModal(HWND top) {
  if (!top) return;
  HWND target = top;
  if (!isEffectivelyEnabled(target)) {
    const auto& tops = state().desktop.children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
      if ((*it)->owner && topLevelOf((*it)->owner) == top && ((*it)->style & WS_VISIBLE) &&
          isEffectivelyEnabled((*it)->handle)) {
        target = (*it)->handle;
        break;
      }
    if (target == top) return;
  }
  if (target != WinQueryActiveWindow(HWND_DESKTOP)) WinSetActiveWindow(HWND_DESKTOP, target);
}

// A pixel backend's click: the point in the top-level window that received it, on the desktop
// (PM's lower-left origin), and the window there; a double click is a second press within a
// few pixels of the first.
constexpr int kDoubleClickPixels = 4;

void handleMousePixels(const pm::MouseInput& m, uint32_t window, uint64_t timeMs) {
  Core& c = state();
  Window* top = lookup(static_cast<HWND>(window));
  if (!top || top->parent != &c.desktop) return;
  POINTL point{top->x + m.x, top->y + top->cy - 1 - m.y};
  HWND target = WinQueryCapture(HWND_DESKTOP);
  const bool captured = target != 0;
  if (!target) target = windowAtPixel(point.x, point.y);
  if (!target) return;
  if (!captured && !isEffectivelyEnabled(target)) {
    // A click on a disabled window beeps; on the owner of a modal dialog it also brings the
    // dialog forward, as a window manager does when the owner's X window is clicked.
    if (m.action == pm::MouseAction::Down) {
      c.beepPending = true;
      activateOrItsModal(topLevelOf(target));
    }
    return;
  }
  if (m.action != pm::MouseAction::Move && m.button != 1 && m.button != 2) return;
  ULONG msg = WM_MOUSEMOVE;
  if (m.action == pm::MouseAction::Down) {
    const bool dbl = m.button == c.lastDownButton &&
                     std::abs(point.x - c.lastDownColumn) <= kDoubleClickPixels &&
                     std::abs(point.y - c.lastDownRow) <= kDoubleClickPixels &&
                     timeMs - c.lastDownTime <= kDoubleClickMs;
    if (dbl) {
      msg = m.button == 1 ? WM_BUTTON1DBLCLK : WM_BUTTON2DBLCLK;
      c.lastDownButton = 0;
    } else {
      msg = m.button == 1 ? WM_BUTTON1DOWN : WM_BUTTON2DOWN;
      c.lastDownButton = m.button;
      c.lastDownColumn = static_cast<int>(point.x);
      c.lastDownRow = static_cast<int>(point.y);
      c.lastDownTime = timeMs;
    }
    const HWND targetTop = topLevelOf(target);
    if (!captured && targetTop && targetTop != WinQueryActiveWindow(HWND_DESKTOP))
      WinSetActiveWindow(HWND_DESKTOP, targetTop);
  } else if (m.action == pm::MouseAction::Up) {
    msg = m.button == 1 ? WM_BUTTON1UP : WM_BUTTON2UP;
  }
  if (!lookup(target)) return;
  WinMapWindowPoints(HWND_DESKTOP, target, &point, 1);
  post(target, msg, MPFROM2SHORT(point.x, point.y), MPFROM2SHORT(0, KC_NONE));
}

void handleMouse(const pm::MouseInput& m, uint64_t timeMs) {
  Core& c = state();
  HWND target = WinQueryCapture(HWND_DESKTOP);
  const bool captured = target != 0;
  if (!target) target = windowAtCell(m.column, m.row);
  if (!target) return;
  if (!captured && !isEffectivelyEnabled(target)) {
    // A click on a disabled window (such as the owner of a modal dialog) beeps.
    if (m.action == pm::MouseAction::Down) c.beepPending = true;
    return;
  }
  if (m.action != pm::MouseAction::Move && m.button != 1 && m.button != 2) return;  // button 3
  const CellRect cells = windowCells(target);
  const LONG x = (m.column - cells.column) * pm::kCellWidth + pm::kCellWidth / 2;
  const LONG y = (cells.row + cells.height - 1 - m.row) * pm::kCellHeight + pm::kCellHeight / 2;
  ULONG msg = WM_MOUSEMOVE;
  if (m.action == pm::MouseAction::Down) {
    const bool dbl = m.button == c.lastDownButton && m.column == c.lastDownColumn &&
                     m.row == c.lastDownRow && timeMs - c.lastDownTime <= kDoubleClickMs;
    if (dbl) {
      msg = m.button == 1 ? WM_BUTTON1DBLCLK : WM_BUTTON2DBLCLK;
      c.lastDownButton = 0;  // a third press starts over
    } else {
      msg = m.button == 1 ? WM_BUTTON1DOWN : WM_BUTTON2DOWN;
      c.lastDownButton = m.button;
      c.lastDownColumn = m.column;
      c.lastDownRow = m.row;
      c.lastDownTime = timeMs;
    }
    const HWND top = topLevelOf(target);
    if (!captured && top && top != WinQueryActiveWindow(HWND_DESKTOP))
      WinSetActiveWindow(HWND_DESKTOP, top);
  } else if (m.action == pm::MouseAction::Up) {
    msg = m.button == 1 ? WM_BUTTON1UP : WM_BUTTON2UP;
  }
  if (!lookup(target)) return;
  post(target, msg, MPFROM2SHORT(x, y), MPFROM2SHORT(0, KC_NONE));
}

// The windows are fitted once the burst of input the resize came in has been read, so that a
// terminal dragged to a new size is laid out once, at the size it ends at.
void handleResize() {
  state().resizePending = true;
  requestRedraw(true);
}

// The desktop is being closed: every frame is asked to close, through its client when it has
// one, as the frame's own Close would. The request holds for the rest of the run: a frame that
// comes later (the main window created after a start-up message box, a box opened on the way
// out) is asked as soon as the queue runs empty (closeLateFrames), and each frame is asked once.
// A request that finds every frame asked already ends the run with WM_QUIT: what is still there
// has refused, and nothing else could end it.
void handleClose() {
  Core& c = state();
  c.desktopClosing = true;
  if (!closeLateFrames() && !c.framesAskedToClose.empty()) post(0, WM_QUIT, MPVOID, MPVOID);
}

// A pixel backend's window: the top-level window it names, or nullptr.
Window* topLevelNamed(uint32_t id) {
  Window* w = lookup(static_cast<HWND>(id));
  return w && w->parent == &state().desktop ? w : nullptr;
}

// The window manager or the user put a window elsewhere: the core takes its real rect.
void handleWindowGeometry(const pm::InputEvent& event) {
  Window* w = topLevelNamed(event.window);
  if (!w) return;
  const pm::PixelRect& r = event.rect;
  if (r.x == w->x && r.y == w->y && r.width == w->cx && r.height == w->cy) return;
  WinSetWindowPos(w->handle, 0, r.x, r.y, r.width, r.height, SWP_MOVE | SWP_SIZE);
}

// The focus came to a window: it is activated, unless it is disabled (the owner of a modal
// dialog), when the modal window it owns comes forward instead.
void handleWindowActivated(const pm::InputEvent& event) {
  if (Window* w = topLevelNamed(event.window)) activateOrItsModal(w->handle);
}

// The window manager asked to close a window: WM_CLOSE, as its system menu's Close sends it
// (to a frame's client when it has one).
void handleWindowClose(const pm::InputEvent& event) {
  Window* w = topLevelNamed(event.window);
  if (!w || !isOfFrameClass(w->handle)) return;
  const HWND client = WinWindowFromID(w->handle, FID_CLIENT);
  post(client ? client : w->handle, WM_CLOSE, MPVOID, MPVOID);
}

// The window manager iconified a frame, or showed it again: the frame is minimized or
// restored (its WM_MINMAXFRAME places it and sets its menus, as for its system menu's Minimize
// and Restore), and a restored frame is activated (or its modal dialog), so that the focus
// comes back to it.
void handleWindowMinimized(const pm::InputEvent& event, bool minimized) {
  Window* w = topLevelNamed(event.window);
  if (!w || !isOfFrameClass(w->handle)) return;
  const HWND frame = w->handle;
  if (((w->style & WS_MINIMIZED) != 0) != minimized)
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, minimized ? SWP_MINIMIZE : SWP_RESTORE);
  if (!minimized && lookup(frame)) activateOrItsModal(frame);
}

}  // namespace

namespace pm::core {

bool closeLateFrames() {
  Core& c = state();
  if (!c.desktopClosing) return false;
  std::vector<HWND> tops;
  for (auto it = c.desktop.children.rbegin(); it != c.desktop.children.rend(); ++it)
    tops.push_back((*it)->handle);
  bool asked = false;
  for (HWND h : tops) {
    if (!isOfFrameClass(h)) continue;
    auto& done = c.framesAskedToClose;
    if (std::find(done.begin(), done.end(), h) != done.end()) continue;
    done.push_back(h);
    const HWND client = WinWindowFromID(h, FID_CLIENT);
    post(client ? client : h, WM_CLOSE, MPVOID, MPVOID);
    asked = true;
  }
  return asked;
}

bool fitPendingResize() {
  Core& c = state();
  if (!c.resizePending) return false;
  c.resizePending = false;
  std::vector<HWND> tops;
  for (Window* w : c.desktop.children) tops.push_back(w->handle);
  for (HWND h : tops) fitToDesktop(h);
  requestRedraw(true);
  return true;
}

void handleInput(const InputEvent& event) {
  if (event.kind != InputKind::Resize) fitPendingResize();  // what comes next sees the new layout
  switch (event.kind) {
    case InputKind::Key: handleKey(event.key); break;
    case InputKind::Mouse:
      if (event.window && pixelSurface())
        handleMousePixels(event.mouse, event.window, event.timeMs);
      else handleMouse(event.mouse, event.timeMs);
      break;
    case InputKind::Resize: handleResize(); break;
    case InputKind::Close: handleClose(); break;
    case InputKind::Redraw: requestRedraw(true); break;
    case InputKind::Paste: handlePaste(event.text); break;
    case InputKind::WindowGeometry: handleWindowGeometry(event); break;
    case InputKind::WindowActivated: handleWindowActivated(event); break;
    case InputKind::WindowClose: handleWindowClose(event); break;
    case InputKind::WindowMinimized: handleWindowMinimized(event, true); break;
    case InputKind::WindowRestored: handleWindowMinimized(event, false); break;
  }
}

}  // namespace pm::core
