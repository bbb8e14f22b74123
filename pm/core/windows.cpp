// windows.cpp: window classes, creation and destruction, the window tree and its queries,
// window words, the window text and WinDefWindowProc.
#include <cstring>

#include "pm/core/core_state.h"
#include "pm/core/message_names.h"

using namespace pm::core;

namespace pm::core {

bool isDescendant(const Window* w, const Window* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

HWND topLevelOf(HWND hwnd) {
  Window* w = lookup(hwnd);
  Core& c = state();
  if (!w || w == &c.desktop || w == &c.objectRoot) return 0;
  while (w->parent && w->parent != &c.desktop && w->parent != &c.objectRoot) w = w->parent;
  return w->handle;
}

bool isOfFrameClass(HWND hwnd) {
  Window* w = lookup(hwnd);
  return w && w->windowClass && w->windowClass->name == WC_FRAME;
}

std::string_view classNameOf(HWND hwnd) {
  Window* w = lookup(hwnd);
  return w && w->windowClass ? std::string_view(w->windowClass->name) : std::string_view();
}

std::string_view storedText(HWND hwnd) {
  Window* w = lookup(hwnd);
  return w ? std::string_view(w->text) : std::string_view();
}

bool isEffectivelyEnabled(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w) return false;
  for (; w && w != &state().desktop; w = w->parent)
    if (w->style & WS_DISABLED) return false;
  return true;
}

bool isEffectivelyVisible(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w || w == &state().objectRoot) return false;
  for (; w && w != &state().desktop; w = w->parent) {
    if (!(w->style & WS_VISIBLE) || w == &state().objectRoot) return false;
  }
  return w == &state().desktop;
}

void addDestroyHook(DestroyHook hook) { state().destroyHooks.push_back(hook); }
void addFocusHook(FocusHook hook) { state().focusHooks.push_back(hook); }

MRESULT send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!w || !w->procedure) return 0;
  traceMessage("send", w->handle, msg, mp1, mp2);
  return w->procedure(w->handle, msg, mp1, mp2);
}

}  // namespace pm::core

namespace {

void insertInZOrder(Window* parent, Window* w, HWND behind) {
  auto& list = parent->children;
  if (behind == HWND_BOTTOM) {
    list.insert(list.begin(), w);
    return;
  }
  if (behind != HWND_TOP) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i]->handle == behind) {  // just below the sibling
        list.insert(list.begin() + static_cast<long>(i), w);
        return;
      }
    }
  }
  list.push_back(w);
}

void unlink(Window* w) {
  if (!w->parent) return;
  auto& list = w->parent->children;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == w) {
      list.erase(it);
      break;
    }
  }
}

// Window words: PM's hold 32-bit pointers; a pointer is 8 bytes here, so each window gets 4
// spare bytes and a pointer fits in the last 4-byte slot too.
constexpr size_t kSpareWordBytes = 4;

// Where the window word of size bytes at index lies; nullptr when the class has no such word.
unsigned char* wordAt(Window* w, LONG index, size_t size) {
  if (index < 0 || !w->windowClass) return nullptr;
  const size_t at = static_cast<size_t>(index);
  if (at + size > w->words.size() || at >= w->windowClass->cbWindowData) return nullptr;
  return w->words.data() + at;
}

// A window word's value; 0 where there is no such word.
template <typename T>
T readWord(Window* w, LONG index) {
  T value{};
  if (const unsigned char* at = wordAt(w, index, sizeof(T))) std::memcpy(&value, at, sizeof(T));
  return value;
}

template <typename T>
BOOL writeWord(Window* w, LONG index, const T& value) {
  unsigned char* at = wordAt(w, index, sizeof(T));
  if (at) std::memcpy(at, &value, sizeof(T));
  return at ? TRUE : FALSE;
}

}  // namespace

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  if (!state().initialized || !pszClassName || !*pszClassName || !pfnWndProc) return FALSE;
  auto cls = std::make_unique<WindowClass>();
  cls->name = pszClassName;
  cls->procedure = pfnWndProc;
  cls->style = flStyle;
  cls->cbWindowData = cbWindowData;
  auto& slot = state().classes[cls->name];
  if (slot) {
    // Registering again replaces the procedure and style; windows made before keep theirs.
    *slot = *cls;
    return TRUE;
  }
  slot = std::move(cls);
  return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  Core& c = state();
  Window* parent = lookup(hwndParent);
  if (!parent || !pszClass) return 0;
  auto cls = c.classes.find(pszClass);
  if (cls == c.classes.end()) return 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->parent = parent;
  w->owner = lookup(hwndOwner) && hwndOwner != HWND_OBJECT ? hwndOwner : 0;
  w->windowClass = cls->second.get();
  w->procedure = cls->second->procedure;
  w->style = flStyle;
  w->id = static_cast<USHORT>(id);
  w->x = x;
  w->y = y;
  w->cx = cx < 0 ? 0 : cx;
  w->cy = cy < 0 ? 0 : cy;
  w->text = pszName ? pszName : "";
  w->words.assign(cls->second->cbWindowData + kSpareWordBytes, 0);
  const HWND hwnd = allocateHandle(std::move(owned));
  if (!hwnd) return 0;
  insertInZOrder(parent, w, hwndInsertBehind);
  if (parent == &c.desktop) placeOnScreen(w);

  // clang-format off
  CREATESTRUCT cs{pPresParams, pCtlData, id,  hwndInsertBehind, w->owner, w->cy, w->cx,
                  w->y,        w->x,     flStyle, pszName,      pszClass, hwndParent};
  // clang-format on
  if (send(w, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs))) {
    WinDestroyWindow(hwnd);  // creation refused
    return 0;
  }
  if (!lookup(hwnd)) return 0;
  if (w->cx || w->cy) send(w, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->cx, w->cy));
  damageWindow(hwnd);
  return lookup(hwnd) ? hwnd : 0;
}

BOOL WinDestroyWindow(HWND hwnd) {
  Core& c = state();
  Window* w = lookup(hwnd);
  if (!w || w == &c.desktop || w == &c.objectRoot) return FALSE;
  if (w->destroying) return TRUE;
  damageWindow(hwnd);  // what it covered shows again
  w->destroying = true;
  windowLeaving(w);
  // PM order: the window hears WM_DESTROY while its children still exist, then they go.
  send(w, WM_DESTROY, MPVOID, MPVOID);
  while (true) {
    w = lookup(hwnd);
    if (!w) return TRUE;
    Window* child = nullptr;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if (!(*it)->destroying) {
        child = *it;
        break;
      }
    if (!child) break;
    WinDestroyWindow(child->handle);
  }
  w = lookup(hwnd);
  if (!w) return TRUE;
  // Children still marked destroying (destroyed from inside their own WM_DESTROY) go too.
  while (!w->children.empty()) {
    Window* child = w->children.back();
    child->parent = nullptr;
    w->children.pop_back();
    for (DestroyHook hook : c.destroyHooks) hook(child->handle);
    freeHandle(child->handle);
  }
  for (DestroyHook hook : c.destroyHooks) hook(hwnd);
  unlink(w);
  for (auto it = c.queue.begin(); it != c.queue.end();)
    it = it->hwnd == hwnd ? c.queue.erase(it) : it + 1;
  freeHandle(hwnd);
  return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  Window* w = lookup(hwnd);
  return w && !w->destroying ? TRUE : FALSE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  Window* w = lookup(hwnd);
  if (!w) return 0;
  auto siblingAt = [&](long offset) -> HWND {
    if (!w->parent) return 0;
    auto& list = w->parent->children;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == w) {
        const long j = static_cast<long>(i) + offset;
        return j >= 0 && j < static_cast<long>(list.size()) ? list[static_cast<size_t>(j)]->handle
                                                            : 0;
      }
    return 0;
  };
  switch (cmd) {
    case QW_NEXT:  // the sibling below in z-order
      return siblingAt(-1);
    case QW_PREV: return siblingAt(+1);
    case QW_TOP: return w->children.empty() ? 0 : w->children.back()->handle;
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.front()->handle;
    case QW_OWNER: return lookup(w->owner) ? w->owner : 0;
    case QW_PARENT: return w->parent ? w->parent->handle : 0;
    case QW_FRAMEOWNER: return lookup(w->owner) ? topLevelOf(w->owner) : 0;
    default: return 0;
  }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  Window* w = lookup(hwndParent);
  if (!w || id > 0xFFFF) return 0;  // window ids are 16 bits: a wider one names no window
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if ((*it)->id == static_cast<USHORT>(id) && !(*it)->destroying) return (*it)->handle;
  return 0;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  Window* w = lookup(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return w->id;
  return readWord<USHORT>(w, index);
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  Window* w = lookup(hwnd);
  if (!w) return FALSE;
  if (index == QWS_ID) {
    w->id = us;
    return TRUE;
  }
  return writeWord(w, index, us);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* w = lookup(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWS_ID) return w->id;
  return readWord<ULONG>(w, index);
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Window* w = lookup(hwnd);
  if (!w) return FALSE;
  if (index == QWL_STYLE) {
    damageWindow(hwnd);  // before and after: the style may show or hide it
    w->style = ul;
    damageWindow(hwnd);
    return TRUE;
  }
  return writeWord(w, index, ul);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* w = lookup(hwnd);
  if (!w) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->procedure);
  return readWord<PVOID>(w, index);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  Window* w = lookup(hwnd);
  if (!w) return FALSE;
  if (index == QWP_PFNWP) {
    if (!p) return FALSE;
    w->procedure = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  return writeWord(w, index, p);
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Window* w = lookup(hwnd);
  if (!w || !pfnwp || w == &state().desktop) return nullptr;
  PFNWP old = w->procedure;
  w->procedure = pfnwp;
  return old;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  Window* w = lookup(hwnd);
  if (!w) return FALSE;
  WNDPARAMS wp{WPM_TEXT, pszText ? static_cast<ULONG>(std::strlen(pszText)) : 0,
               const_cast<PSZ>(pszText ? pszText : "")};
  return send(w, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  Window* w = lookup(hwnd);
  if (!pchBuffer || cchBufferMax <= 0) return 0;
  pchBuffer[0] = '\0';
  if (!w) return 0;
  WNDPARAMS wp{WPM_TEXT, static_cast<ULONG>(cchBufferMax - 1), pchBuffer};
  send(w, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
  const ULONG limit = static_cast<ULONG>(cchBufferMax - 1);
  pchBuffer[wp.cchText < limit ? wp.cchText : limit] = '\0';
  return static_cast<LONG>(std::strlen(pchBuffer));
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  Window* w = lookup(hwnd);
  if (!w) return 0;
  WNDPARAMS wp{WPM_CCHTEXT, 0, nullptr};
  send(w, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
  return static_cast<LONG>(wp.cchText);
}

MRESULT EXPENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = lookup(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if (!wp) return MRFROMLONG(FALSE);
      if (wp->fsStatus & WPM_TEXT) {
        w->text.assign(wp->pszText ? wp->pszText : "",
                       wp->pszText ? strnlen(wp->pszText, wp->cchText) : 0);
        damageWindow(hwnd);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if (!wp) return MRFROMLONG(FALSE);
      if (wp->fsStatus & WPM_TEXT) {
        if (!wp->pszText) return MRFROMLONG(FALSE);
        const size_t n = w->text.size() < wp->cchText ? w->text.size() : wp->cchText;
        std::memcpy(wp->pszText, w->text.data(), n);
        wp->pszText[n] = '\0';
        wp->cchText = static_cast<ULONG>(n);
      } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<ULONG>(w->text.size());
      }
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR:
    case WM_HELP:
      // An unprocessed key or help request goes up the owner chain.
      if (Window* owner = lookup(w->owner); owner && owner != &state().desktop)
        return send(owner, msg, mp1, mp2);
      return MRFROMLONG(FALSE);
    case WM_TRANSLATEACCEL:
      if (w->parent && w->parent != &state().desktop && w->parent != &state().objectRoot)
        return send(w->parent, msg, mp1, mp2);
      return MRFROMLONG(FALSE);
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID); return 0;
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      WinEndPaint(hps);
      return 0;
    }
    default: return 0;
  }
}
