// queue.cpp: the one message queue of the thread (post, send, get, peek, dispatch) and the
// input pump: when the queue is empty the screen is composed and presented, then the backend
// is asked for the next event, which becomes messages.
#include <cstdio>

#include "pm/core/core_state.h"
#include "pm/core/layer_hooks.h"
#include "pm/core/message_names.h"

using namespace pm::core;

namespace pm::core {

void post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Core& c = state();
  traceMessage("post", hwnd, msg, mp1, mp2);
  c.queue.push_back(QMSG{hwnd, msg, mp1, mp2, c.time, POINTL{0, 0}});
}

}  // namespace pm::core

namespace {

bool matches(const QMSG& q, HWND hwndFilter, ULONG first, ULONG last) {
  if (hwndFilter) {
    Window* target = lookup(q.hwnd);
    Window* filter = lookup(hwndFilter);
    if (!target || !filter || !isDescendant(target, filter)) return false;
  }
  if (first == 0 && last == 0) return true;
  return q.msg == WM_QUIT || (q.msg >= first && q.msg <= last);
}

bool takeMessage(PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
  Core& c = state();
  for (auto it = c.queue.begin(); it != c.queue.end(); ++it) {
    if (!matches(*it, hwndFilter, first, last)) continue;
    *pqmsg = *it;
    if (remove) c.queue.erase(it);
    return true;
  }
  return false;
}

// Keys before they reach the focus window: the frame's accelerators (F10, Alt+letter,
// Alt+F4, Alt+Space) through WM_TRANSLATEACCEL, then F1 for help and Ctrl+L to repaint.
bool preprocessKey(QMSG& q) {
  const USHORT flags = SHORT1FROMMP(q.mp1);
  if (flags & KC_KEYUP) return false;
  if (Window* w = lookup(q.hwnd); w && send(w, WM_TRANSLATEACCEL, MPFROMP(&q), MPVOID))
    return q.msg == WM_CHAR;  // used, unless the handler turned it into another message
  const USHORT vk = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(q.mp2) : 0;
  const bool modified = (flags & (KC_SHIFT | KC_CTRL | KC_ALT)) != 0;
  if (vk == VK_F1 && !modified) {
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (pm::core::helpForWindow(active ? active : q.hwnd)) return true;
  }
  const UCHAR ch = (flags & KC_CHAR) ? CHAR1FROMMP(q.mp2) : 0;
  if ((flags & KC_CTRL) && !(flags & (KC_ALT | KC_SHIFT)) &&
      (ch == 'l' || ch == 'L' || ch == 0x0C)) {
    requestRedraw(true);
    return true;
  }
  return false;
}

// Nothing is drawn while more input is already waiting: a burst of keys or a paste is
// handled whole and then shown in one frame.
bool pumpInput(int timeoutMs) {
  Core& c = state();
  // Frames that came since the desktop began to close are asked first; that is work to do.
  if (closeLateFrames()) return true;
  if (!c.backend) return false;
  if (!c.backend->inputPending()) {
    if (fitPendingResize() && !c.queue.empty()) return true;  // the fit's messages come first
    composeAndPresent();
  }
  pm::InputEvent event;
  if (!c.backend->waitEvent(event, timeoutMs)) return false;
  if (event.timeMs) c.time = static_cast<ULONG>(event.timeMs);
  handleInput(event);
  return true;
}

}  // namespace

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  Core& c = state();
  if (!c.initialized || hab == 0) return 0;
  c.queueCreated = true;
  return 1;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  Core& c = state();
  if (!c.queueCreated || hmq != 1) return FALSE;
  c.queueCreated = false;
  c.queue.clear();
  return TRUE;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Core& c = state();
  if (!c.initialized) return FALSE;
  if (hwnd != 0 && !lookup(hwnd)) return FALSE;
  post(hwnd, msg, mp1, mp2);
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = lookup(hwnd);
  return w ? send(w, msg, mp1, mp2) : 0;
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  Core& c = state();
  if (!pqmsg) return FALSE;
  while (true) {
    if (!c.initialized || !c.queueCreated) {
      *pqmsg = QMSG{0, WM_QUIT, MPVOID, MPVOID, c.time, POINTL{0, 0}};
      return FALSE;
    }
    if (takeMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) {
      // A key used on the way (an accelerator, help) comes back as WM_NULL rather than not at
      // all, so that a modal loop the key ended (a dialog's, the help window's) sees its end
      // before it waits for input again.
      if (pqmsg->msg == WM_CHAR && preprocessKey(*pqmsg)) pqmsg->msg = WM_NULL;
      return pqmsg->msg != WM_QUIT;
    }
    pumpInput(-1);  // a wait that brought no event (a signal, a test's check) just loops
  }
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl) {
  Core& c = state();
  if (!pqmsg || !c.initialized || !c.queueCreated) return FALSE;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (takeMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, fl & PM_REMOVE)) {
      if ((fl & PM_REMOVE) && pqmsg->msg == WM_CHAR && preprocessKey(*pqmsg)) pqmsg->msg = WM_NULL;
      return TRUE;
    }
    if (attempt == 0 && !pumpInput(0)) break;
  }
  return FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg) return 0;
  Window* w = lookup(pqmsg->hwnd);
  if (!w) return 0;
  traceMessage("dispatch", pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
  return w->procedure ? w->procedure(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2) : 0;
}

// The beep is sounded with the next frame, once however many came in the same burst.
BOOL WinAlarm(HWND, ULONG) {
  Core& c = state();
  if (!c.backend) return FALSE;
  c.beepPending = true;
  return TRUE;
}
