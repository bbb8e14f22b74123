// dialog_keyboard.cpp: the dialog keyboard, run by the modal loop before a key reaches a
// control. It first asks the focused control which keys it wants (WM_QUERYDLGCODE), then
// handles Tab and Shift+Tab, arrows within a group, Esc, Enter and mnemonics, in that order.
#include <cctype>

#include "pm/core/painter.h"
#include "pm/core/window_system.h"
#include "pm/dialog/dialog_internal.h"
#include "pm/dialog/dialog_state.h"

namespace pm::dialog {

namespace {

ULONG styleOf(HWND h) { return WinQueryWindowULong(h, QWL_STYLE); }

// Shown and enabled within its dialog (the dialog itself may still be hidden: the first
// focus is chosen before it is shown).
bool usable(HWND h) {
  const ULONG style = styleOf(h);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool focusable(HWND h) { return usable(h) && !(dialogCode(h) & DLGC_STATIC); }

long indexOf(const DialogState& st, HWND h) {
  for (size_t i = 0; i < st.items.size(); ++i)
    if (st.items[i] == h) return static_cast<long>(i);
  return -1;
}

// The group of item i: from the item with WS_GROUP at or before it to the next one.
void groupOf(const DialogState& st, long i, long& first, long& end) {
  first = i;
  while (first > 0 && !(styleOf(st.items[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  end = i + 1;
  while (end < static_cast<long>(st.items.size()) && !(styleOf(st.items[static_cast<size_t>(end)]) & WS_GROUP))
    ++end;
}

bool isRadio(HWND h) { return (dialogCode(h) & DLGC_RADIOBUTTON) != 0; }

// Tab treats a radio group as one stop, and lands on its checked button.
HWND radioLanding(const DialogState& st, long i) {
  long first, end;
  groupOf(st, i, first, end);
  for (long j = first; j < end; ++j) {
    const HWND h = st.items[static_cast<size_t>(j)];
    if (isRadio(h) && focusable(h) && WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID)) return h;
  }
  return st.items[static_cast<size_t>(i)];
}

bool sameGroup(const DialogState& st, long a, long b) {
  long first, end;
  groupOf(st, a, first, end);
  return b >= first && b < end;
}

HWND nextTabStop(const DialogState& st, HWND from, bool forward) {
  const long n = static_cast<long>(st.items.size());
  if (n == 0) return 0;
  const long start = indexOf(st, from);
  const bool fromRadio = start >= 0 && isRadio(from);
  for (long step = 1; step <= n; ++step) {
    long j = start < 0 ? (forward ? step - 1 : n - step) : ((start + (forward ? step : -step)) % n + n) % n;
    const HWND h = st.items[static_cast<size_t>(j)];
    if (!(styleOf(h) & WS_TABSTOP) || !focusable(h)) continue;
    if (isRadio(h)) {
      if (fromRadio && sameGroup(st, start, j)) continue;  // leave the radio group
      return radioLanding(st, j);
    }
    return h;
  }
  return 0;
}

HWND nextInGroup(const DialogState& st, HWND from, bool forward) {
  const long i = indexOf(st, from);
  if (i < 0) return 0;
  long first, end;
  groupOf(st, i, first, end);
  const long size = end - first;
  for (long step = 1; step < size; ++step) {
    const long j = first + ((i - first + (forward ? step : -step)) % size + size) % size;
    const HWND h = st.items[static_cast<size_t>(j)];
    if (focusable(h)) return h;
  }
  return 0;
}

// The control a mnemonic letter names: a control with that letter in its text, or the first
// tab stop after a label with it. The search starts after the focus and wraps.
HWND mnemonicTarget(const DialogState& st, HWND from, char letter) {
  const long n = static_cast<long>(st.items.size());
  const long start = indexOf(st, from);
  for (long step = 1; step <= n; ++step) {
    const long j = ((start < 0 ? -1 : start) + step) % n;
    const HWND h = st.items[static_cast<size_t>(j)];
    if (!usable(h)) continue;
    const ULONG code = dialogCode(h);
    if (code & DLGC_ENTRYFIELD) continue;  // its text is data, not a label
    char text[256];
    WinQueryWindowText(h, sizeof text, text);
    if (mnemonicOf(text) != letter) continue;
    if (!(code & DLGC_STATIC)) return h;
    for (long k = j + 1; k < n; ++k) {
      const HWND next = st.items[static_cast<size_t>(k)];
      if ((styleOf(next) & WS_TABSTOP) && focusable(next)) return next;
    }
  }
  return 0;
}

void clickButton(HWND h) { WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }

}  // namespace

HWND firstTabStop(const DialogState& st) { return nextTabStop(st, 0, true); }

bool dialogKeyFilter(const QMSG& qmsg) {
  const HWND dlg = dialogOf(qmsg.hwnd);
  auto st = dialogState(dlg);
  if (!st) return false;
  const USHORT flags = SHORT1FROMMP(qmsg.mp1);
  if (flags & KC_KEYUP) return false;
  const USHORT vk = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(qmsg.mp2) : 0;
  const UCHAR ch = (flags & KC_CHAR) ? CHAR1FROMMP(qmsg.mp2) : 0;
  const bool alt = flags & KC_ALT, ctrl = flags & KC_CTRL;
  const HWND focus = qmsg.hwnd;
  const ULONG code = focus != dlg ? dialogCode(focus, &qmsg) : 0;

  if ((vk == VK_TAB || vk == VK_BACKTAB) && !alt && !ctrl && !(code & DLGC_WANTTAB)) {
    if (HWND next = nextTabStop(*st, focus, vk == VK_TAB && !(flags & KC_SHIFT))) focusItem(next);
    return true;
  }
  // An entry field edits with Left and Right; Up and Down move within its group.
  const bool editingArrow = (vk == VK_LEFT || vk == VK_RIGHT) && (code & DLGC_ENTRYFIELD);
  if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) && !alt && !ctrl &&
      !(code & DLGC_WANTARROWS) && !editingArrow && focus != dlg) {
    const HWND next = nextInGroup(*st, focus, vk == VK_RIGHT || vk == VK_DOWN);
    if (next) {
      focusItem(next);
      if (isRadio(next)) clickButton(next);  // auto radio buttons are selected as they are reached
    }
    return true;
  }
  if (vk == VK_ESC && !alt && !ctrl) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return true;
  }
  if ((vk == VK_NEWLINE || vk == VK_ENTER) && !alt && !ctrl) {
    if (code & DLGC_PUSHBUTTON) {
      clickButton(focus);
      return true;
    }
    const HWND def = st->defaultButton;
    if (def && usable(def)) {
      clickButton(def);
      return true;
    }
    return false;
  }
  // Mnemonics: Alt+letter always; a plain letter only when the focus does not take characters.
  if (ch > ' ' && ch < 0x80 && std::isalnum(ch) && !ctrl && (alt || !(code & DLGC_WANTCHARS))) {
    const char letter = static_cast<char>(std::toupper(ch));
    const HWND target = mnemonicTarget(*st, focus, letter);
    if (!target) return alt;  // an Alt+letter that names nothing is not typed either
    focusItem(target);
    const ULONG targetCode = dialogCode(target);
    if (targetCode & (DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_RADIOBUTTON)) clickButton(target);
    return true;
  }
  return false;
}

}  // namespace pm::dialog
