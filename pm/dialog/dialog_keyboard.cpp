// dialog_keyboard.cpp: the dialog keyboard, run by WinDefDlgProc on a WM_CHAR that no control
// took (a control hands the keys it does not use to its owner, the dialog), so it works under
// WinProcessDlg and under a program's own WinGetMsg / WinDispatchMsg loop alike. It walks the
// dialog's children as they are when the key comes, in sibling order: a template's controls
// come in template order, and a control made or destroyed later takes part as it stands. It
// asks the focused control which keys it wants (WM_QUERYDLGCODE), then handles Tab and
// Shift+Tab, arrows within a group, Esc, Enter and mnemonics, in that order.
#include <cctype>
#include <vector>

#include "pm/core/window_system.h"
#include "pm/dialog/dialog_internal.h"
#include "pm/dialog/dialog_state.h"

namespace pm::dialog {

namespace {

using Items = std::vector<HWND>;

ULONG styleOf(HWND h) { return WinQueryWindowULong(h, QWL_STYLE); }

// The dialog's items now: its children from the top of the sibling order down, which for a
// template is its order (each control is made below the one before). The frame's own controls
// (title bar, system menu) are among them, never focused: they answer DLGC_STATIC.
Items itemsOf(HWND dlg) {
  Items items;
  for (HWND h = WinQueryWindow(dlg, QW_TOP); h != NULLHANDLE; h = WinQueryWindow(h, QW_NEXT))
    items.push_back(h);
  return items;
}

long countOf(const Items& items) { return static_cast<long>(items.size()); }
HWND itemAt(const Items& items, long i) { return items[static_cast<size_t>(i)]; }
// i moved by step places, round the end.
long wrapped(long i, long step, long n) { return ((i + step) % n + n) % n; }

// Shown and enabled within its dialog (the dialog itself may still be hidden: the first
// focus is chosen before it is shown).
bool usable(HWND h) {
  const ULONG style = styleOf(h);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool focusable(HWND h) { return usable(h) && !(dialogCode(h) & DLGC_STATIC); }

long indexOf(const Items& items, HWND h) {
  for (long i = 0; i < countOf(items); ++i)
    if (itemAt(items, i) == h) return i;
  return -1;
}

// The group of item i: from the item with WS_GROUP at or before it to the next one.
void groupOf(const Items& items, long i, long& first, long& end) {
  first = i;
  while (first > 0 && !(styleOf(itemAt(items, first)) & WS_GROUP)) --first;
  end = i + 1;
  while (end < countOf(items) && !(styleOf(itemAt(items, end)) & WS_GROUP)) ++end;
}

bool isRadio(HWND h) { return (dialogCode(h) & DLGC_RADIOBUTTON) != 0; }

// Tab treats a radio group as one stop, and lands on its checked button.
HWND radioLanding(const Items& items, long i) {
  long first, end;
  groupOf(items, i, first, end);
  for (long j = first; j < end; ++j) {
    const HWND h = itemAt(items, j);
    if (isRadio(h) && focusable(h) && WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID)) return h;
  }
  return itemAt(items, i);
}

bool sameGroup(const Items& items, long a, long b) {
  long first, end;
  groupOf(items, a, first, end);
  return b >= first && b < end;
}

HWND nextTabStop(const Items& items, HWND from, bool forward) {
  const long n = countOf(items);
  const long start = indexOf(items, from);
  const bool fromRadio = start >= 0 && isRadio(from);
  for (long step = 1; step <= n; ++step) {
    const long j =
        start < 0 ? (forward ? step - 1 : n - step) : wrapped(start, forward ? step : -step, n);
    const HWND h = itemAt(items, j);
    if (!(styleOf(h) & WS_TABSTOP) || !focusable(h)) continue;
    if (isRadio(h)) {
      if (fromRadio && sameGroup(items, start, j)) continue;  // leave the radio group
      return radioLanding(items, j);
    }
    return h;
  }
  return 0;
}

HWND nextInGroup(const Items& items, HWND from, bool forward) {
  const long i = indexOf(items, from);
  if (i < 0) return 0;
  long first, end;
  groupOf(items, i, first, end);
  const long size = end - first;
  for (long step = 1; step < size; ++step) {
    const HWND h = itemAt(items, first + wrapped(i - first, forward ? step : -step, size));
    if (focusable(h)) return h;
  }
  return 0;
}

// The control a mnemonic names: the first, after the focus and round, that answers
// WM_MATCHMNEMONIC for the character; a label (DLGC_STATIC) names the first tab stop after it.
HWND mnemonicTarget(const Items& items, HWND from, UCHAR ch) {
  const long n = countOf(items);
  const long start = indexOf(items, from);
  for (long step = 1; step <= n; ++step) {
    const long j = wrapped(start < 0 ? -1 : start, step, n);
    const HWND h = itemAt(items, j);
    if (!usable(h) || !WinSendMsg(h, WM_MATCHMNEMONIC, MPFROMCHAR(ch), MPVOID)) continue;
    if (!(dialogCode(h) & DLGC_STATIC)) return h;
    for (long k = j + 1; k < n; ++k) {
      const HWND next = itemAt(items, k);
      if ((styleOf(next) & WS_TABSTOP) && focusable(next)) return next;
    }
  }
  return 0;
}

void clickButton(HWND h) { WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }

}  // namespace

HWND firstTabStop(HWND hwndDlg) { return nextTabStop(itemsOf(hwndDlg), 0, true); }

bool dialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
  auto st = dialogState(dlg);
  if (!st) return false;
  const USHORT flags = SHORT1FROMMP(mp1);
  if (flags & KC_KEYUP) return false;
  const USHORT vk = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  const UCHAR ch = (flags & KC_CHAR) ? CHAR1FROMMP(mp2) : 0;
  const bool alt = flags & KC_ALT, ctrl = flags & KC_CTRL;
  // The key came from the focus up its owners. A window outside the dialog that it owns (a
  // top-level window) hands its keys on too: they are not the dialog's to move the focus by.
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!focus) focus = dlg;
  if (dialogOf(focus) != dlg) return false;
  const QMSG key{focus, WM_CHAR, mp1, mp2, 0, POINTL{0, 0}};
  const ULONG code = focus != dlg ? dialogCode(focus, &key) : 0;

  if ((vk == VK_TAB || vk == VK_BACKTAB) && !alt && !ctrl && !(code & DLGC_WANTTAB)) {
    const bool forward = vk == VK_TAB && !(flags & KC_SHIFT);
    if (HWND next = nextTabStop(itemsOf(dlg), focus, forward)) focusItem(next);
    return true;
  }
  // An entry field edits with Left and Right; Up and Down move within its group.
  const bool editingArrow = (vk == VK_LEFT || vk == VK_RIGHT) && (code & DLGC_ENTRYFIELD);
  if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) && !alt && !ctrl &&
      !(code & DLGC_WANTARROWS) && !editingArrow && focus != dlg) {
    const HWND next = nextInGroup(itemsOf(dlg), focus, vk == VK_RIGHT || vk == VK_DOWN);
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
    const HWND target = mnemonicTarget(itemsOf(dlg), focus, ch);
    if (!target) return false;
    focusItem(target);
    if (dialogCode(target) & (DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_RADIOBUTTON))
      clickButton(target);
    return true;
  }
  return false;
}

}  // namespace pm::dialog
