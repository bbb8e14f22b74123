// entry_field.cpp: the WC_ENTRYFIELD class: one row of editable code page 437 text, kept here
// and not by the core, with a caret, a selection, horizontal scrolling, alignment (ES_RIGHT,
// ES_CENTER), ES_MARGIN, ES_READONLY, ES_AUTOTAB and a text limit (32 characters by default).
// It tells its owner EN_SETFOCUS, EN_KILLFOCUS and EN_CHANGE through WM_CONTROL.
#include <algorithm>
#include <cstring>

#include "pm/controls/control_support.h"

namespace pm::controls {
namespace {

constexpr size_t kDefaultTextLimit = 32;
constexpr unsigned char kCutLeftMark = 0xAE;   // «, code page 437
constexpr unsigned char kCutRightMark = 0xAF;  // »

struct EntryField {
  std::string text;
  size_t limit = kDefaultTextLimit;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where typing goes
  size_t first = 0;   // the first character shown when the text is wider than the field
  bool changed = false;
  bool readOnly = false;
  bool tracking = false;  // button 1 is down: moving the mouse extends the selection
  size_t selectionStart() const { return std::min(anchor, caret); }
  size_t selectionEnd() const { return std::max(anchor, caret); }
  bool hasSelection() const { return anchor != caret; }
};

// Where the text goes in the field's cells.
struct Layout {
  int margin = 0;     // blank cells at either end (ES_MARGIN)
  int textCells = 0;  // cells for characters between the margins
  int origin = 0;     // the column of character `first`
};

// A terminal has no thin frame to draw around a field, so ES_MARGIN is a blank cell at each
// end, in the field's colour; the caret can stand in the right one after the last character.
int marginOf(HWND hwnd, int columns) {
  return (windowStyle(hwnd) & ES_MARGIN) && columns >= 3 ? 1 : 0;
}

// Scrolls so that the caret stays visible. Every field scrolls this way, ES_AUTOSCROLL or not:
// a field narrower than its text is still usable.
void scrollToCaret(EntryField& field, int textCells, bool withMargin) {
  size_t cells = static_cast<size_t>(std::max(textCells, 1));
  size_t length = field.text.size();
  if (length <= cells) {
    field.first = 0;
    return;
  }
  // How far past `first` the caret may stand: into the margin, or else onto the last cell.
  size_t reach = withMargin ? cells : cells - 1;
  if (field.caret < field.first) field.first = field.caret;
  else if (field.caret > field.first + reach) field.first = field.caret - reach;
  field.first = std::min(field.first, length - reach);
}

Layout layoutOf(HWND hwnd, EntryField& field, int columns) {
  Layout layout;
  layout.margin = marginOf(hwnd, columns);
  layout.textCells = std::max(0, columns - 2 * layout.margin);
  // Without the focus there is no caret to follow: the field shows the beginning of its text,
  // where a number has its sign and leading digits.
  if (hasFocus(hwnd)) scrollToCaret(field, layout.textCells, layout.margin > 0);
  else field.first = 0;
  int length = static_cast<int>(field.text.size());
  int spare = layout.textCells - length;
  layout.origin = layout.margin;
  if (spare > 0) {
    ULONG style = windowStyle(hwnd);
    if (style & ES_RIGHT) layout.origin += spare;
    else if (style & ES_CENTER) layout.origin += spare / 2;
  }
  return layout;
}

void paint(HWND hwnd, EntryField& field) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (Painter* painter = painterFromHps(hps)) {
    bool enabled = WinIsWindowEnabled(hwnd);
    bool focused = enabled && hasFocus(hwnd);
    Role role = Role::Entry;
    if (!enabled) role = Role::Disabled;
    else if (focused) role = Role::EntryFocus;
    else if (field.readOnly) role = Role::EntryReadOnly;

    int columns = painter->width();
    Layout layout = layoutOf(hwnd, field, columns);
    painter->fill(0, 0, columns, painter->height(), U' ', Role::Window);
    int row = middleRow(*painter);
    painter->fill(0, row, columns, 1, U' ', role);

    size_t shown = std::min(field.text.size() - field.first, static_cast<size_t>(layout.textCells));
    for (size_t i = 0; i < shown; ++i) {
      size_t index = field.first + i;
      bool selected =
          focused && index >= field.selectionStart() && index < field.selectionEnd();
      painter->text(layout.origin + static_cast<int>(i), row,
                    std::string_view(field.text).substr(index, 1),
                    selected ? Role::EntrySelection : role);
    }
    // A text cut at either end says so, in the margin where there is one (no character is
    // lost to the mark) or else in place of the outermost character shown: a number shown in
    // part must never read as a whole, different number. Scrolling shows the rest.
    if (field.first > 0) painter->put(0, row, cp437ToUnicode(kCutLeftMark), role, kAttrBold);
    if (field.first + shown < field.text.size())
      painter->put(columns - 1, row, cp437ToUnicode(kCutRightMark), role, kAttrBold);
    if (focused) {
      int column = layout.origin + static_cast<int>(field.caret) - static_cast<int>(field.first);
      painter->setCaret(std::clamp(column, 0, std::max(columns - 1, 0)), row);
    }
  }
  WinEndPaint(hps);
}

// After the caret or the text moved: scroll the caret into view and show the field again.
void refresh(HWND hwnd, EntryField& field) {
  layoutOf(hwnd, field, columnsOf(hwnd));
  repaint(hwnd);
}

void textChanged(HWND hwnd, EntryField& field) {
  field.changed = true;
  notifyOwner(hwnd, EN_CHANGE);
}

bool eraseSelection(EntryField& field) {
  if (!field.hasSelection()) return false;
  size_t start = field.selectionStart();
  field.text.erase(start, field.selectionEnd() - start);
  field.anchor = field.caret = start;
  return true;
}

void insertCharacter(HWND hwnd, EntryField& field, char ch) {
  size_t selected = field.selectionEnd() - field.selectionStart();
  if (field.readOnly || field.text.size() - selected >= field.limit) {
    beep();
    return;
  }
  eraseSelection(field);
  field.text.insert(field.caret, 1, ch);
  field.anchor = ++field.caret;
  refresh(hwnd, field);
  textChanged(hwnd, field);
  // ES_AUTOTAB: the character that fills the field moves the focus on. The field posts itself
  // the Tab key, so the dialog keyboard moves on exactly as for a typed Tab (the next tab
  // stop, a radio group's checked button, an entry field's text selected).
  if ((windowStyle(hwnd) & ES_AUTOTAB) && field.text.size() == field.limit)
    WinPostMsg(hwnd, WM_CHAR, MPFROMLONG(KC_VIRTUALKEY | KC_CHAR | (1u << 16)),
               MPFROM2SHORT('\t', VK_TAB));
}

// EM_PASTE: the pasted text is one insertion in place of the selection, as far as the text
// limit lets it (the rest is dropped with one beep, as is a byte that typing would refuse);
// unlike typing, a paste that fills the field does not move on (ES_AUTOTAB), since the rest of
// the paste was meant for this field too.
void pasteText(HWND hwnd, EntryField& field, const char* text, bool refused) {
  if (field.readOnly) {
    beep();
    return;
  }
  std::string accepted;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x20 || byte == 0x7F) {
      refused = true;
    } else {
      accepted += static_cast<char>(byte);
    }
  }
  const size_t kept = field.text.size() - (field.selectionEnd() - field.selectionStart());
  const size_t room = kept < field.limit ? field.limit - kept : 0;
  if (accepted.size() > room) {
    accepted.resize(room);
    refused = true;
  }
  if (refused) beep();
  if (accepted.empty()) return;
  eraseSelection(field);
  field.text.insert(field.caret, accepted);
  field.caret += accepted.size();
  field.anchor = field.caret;
  refresh(hwnd, field);
  textChanged(hwnd, field);
}

// Backspace (forward false) or Delete (forward true).
void eraseCharacter(HWND hwnd, EntryField& field, bool forward) {
  if (field.readOnly) {
    beep();
    return;
  }
  if (!eraseSelection(field)) {
    if (forward ? field.caret >= field.text.size() : field.caret == 0) return;
    if (!forward) --field.caret;
    field.text.erase(field.caret, 1);
    field.anchor = field.caret;
  }
  refresh(hwnd, field);
  textChanged(hwnd, field);
}

void moveCaret(HWND hwnd, EntryField& field, size_t to, bool extend) {
  field.caret = std::min(to, field.text.size());
  if (!extend) field.anchor = field.caret;
  refresh(hwnd, field);
}

// WM_CHAR: true when the field used the key; the rest (Tab, Enter, Esc, Up, Down, Alt+letter,
// function keys) goes on to the dialog.
bool handleKey(HWND hwnd, EntryField& field, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  if (flags & (KC_KEYUP | KC_ALT)) return false;
  bool shift = (flags & KC_SHIFT) != 0;
  if (flags & KC_VIRTUALKEY) {
    switch (SHORT2FROMMP(mp2)) {
      case VK_LEFT:
        moveCaret(hwnd, field, field.caret == 0 ? 0 : field.caret - 1, shift);
        return true;
      case VK_RIGHT:
        moveCaret(hwnd, field, field.caret + 1, shift);
        return true;
      case VK_HOME:
        moveCaret(hwnd, field, 0, shift);
        return true;
      case VK_END:
        moveCaret(hwnd, field, field.text.size(), shift);
        return true;
      case VK_BACKSPACE:
        eraseCharacter(hwnd, field, false);
        return true;
      case VK_DELETE:
        eraseCharacter(hwnd, field, true);
        return true;
      case VK_SPACE:
        break;  // a character like any other
      default:
        return false;
    }
  }
  if (!(flags & KC_CHAR) || (flags & KC_CTRL)) return false;
  USHORT ch = SHORT1FROMMP(mp2);
  // Only printable bytes of code page 437 are stored; control bytes and DEL are refused.
  if (ch < 0x20 || ch == 0x7F || ch > 0xFF) beep();
  else insertCharacter(hwnd, field, static_cast<char>(ch));
  return true;
}

void setText(HWND hwnd, EntryField& field, const char* text, size_t length) {
  // The limit holds for every text, not only for typing: a longer text is cut to it, so a
  // caller can size its buffer by the limit.
  field.text.assign(text, std::min(strnlen(text, length), field.limit));
  field.anchor = field.caret = field.text.size();
  // A field that has the focus selects its new text, as when the focus reaches it, so that the
  // next key replaces it (after a refused entry the dialog puts the last good text back).
  if (hasFocus(hwnd)) field.anchor = 0;
  field.first = 0;
  refresh(hwnd, field);
  textChanged(hwnd, field);
}

MRESULT queryText(const EntryField& field, WNDPARAMS& params) {
  if (params.fsStatus & WPM_TEXT) {
    if (params.pszText == nullptr) return MRFROMLONG(FALSE);
    size_t count = std::min<size_t>(params.cchText, field.text.size());
    std::memcpy(params.pszText, field.text.data(), count);
    params.pszText[count] = '\0';
    params.cchText = static_cast<ULONG>(count);
  } else if (params.fsStatus & WPM_CCHTEXT) {
    params.cchText = static_cast<ULONG>(field.text.size());
  }
  return MRFROMLONG(TRUE);
}

// The position of the character boundary nearest the clicked column.
size_t positionAt(HWND hwnd, EntryField& field, int column) {
  Layout layout = layoutOf(hwnd, field, columnsOf(hwnd));
  long position = static_cast<long>(field.first) + (column - layout.origin);
  return static_cast<size_t>(std::clamp<long>(position, 0, static_cast<long>(field.text.size())));
}

// The text the core was given at creation; the field keeps it from then on.
std::string creationText(HWND hwnd) {
  WNDPARAMS params{WPM_CCHTEXT, 0, nullptr};
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  std::string text(params.cchText + 1, '\0');
  params = WNDPARAMS{WPM_TEXT, static_cast<ULONG>(text.size() - 1), text.data()};
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EntryField* field = stateOf<EntryField>(hwnd);
  if (msg == WM_CREATE) {
    std::string text = creationText(hwnd);
    createState<EntryField>(hwnd);
    field = stateOf<EntryField>(hwnd);
    field->readOnly = (windowStyle(hwnd) & ES_READONLY) != 0;
    field->text = text.substr(0, field->limit);
    field->anchor = field->caret = field->text.size();
    return 0;
  }
  if (field == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);

  switch (msg) {
    case WM_DESTROY:
      destroyState<EntryField>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *field);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD | DLGC_WANTCHARS);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(FALSE);
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (params == nullptr || !(params->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
      const char* text = params->pszText ? params->pszText : "";
      setText(hwnd, *field, text, params->cchText);
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      return params ? queryText(*field, *params) : MRFROMLONG(FALSE);
    }
    case WM_CHAR:
      if (WinIsWindowEnabled(hwnd) && handleKey(hwnd, *field, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      // The dialog keyboard selects the whole text of a field it reaches (EM_SETSEL); a focus
      // given back or set by the program leaves the selection as it was, as in PM.
      notifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
      refresh(hwnd, *field);
      return 0;
    case WM_BUTTON1DOWN: {
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      // The position is taken from the text as it was shown when clicked, before the focus
      // can scroll it.
      int column = 0, row = 0;
      bool inside = mouseCell(hwnd, mp1, &column, &row);
      size_t position = positionAt(hwnd, *field, column);
      size_t shownFirst = field->first;
      if (!hasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
      if (inside) {
        field->first = shownFirst;
        moveCaret(hwnd, *field, position, false);
      }
      field->tracking = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (field->tracking) {
        moveCaret(hwnd, *field, positionAt(hwnd, *field, core::cellOfMouse(hwnd, mp1).column), true);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (field->tracking) {
        field->tracking = false;
        if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      }
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      if (WinIsWindowEnabled(hwnd) && mp1 != nullptr)
        pasteText(hwnd, *field, static_cast<const char*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2) != 0);
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT:
      // As for a new text, a text longer than the new limit is cut to it.
      field->limit = SHORT1FROMMP(mp1);
      if (field->text.size() > field->limit) {
        field->text.resize(field->limit);
        field->anchor = std::min(field->anchor, field->limit);
        field->caret = std::min(field->caret, field->limit);
        refresh(hwnd, *field);
        textChanged(hwnd, *field);
      }
      return MRFROMLONG(TRUE);
    case EM_SETSEL: {
      size_t length = field->text.size();
      field->anchor = std::min<size_t>(SHORT1FROMMP(mp1), length);
      field->caret = std::min<size_t>(SHORT2FROMMP(mp1), length);
      refresh(hwnd, *field);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL:
      return MRFROM2SHORT(field->selectionStart(), field->selectionEnd());
    case EM_QUERYCHANGED: {
      bool changed = field->changed;
      field->changed = false;
      return MRFROMLONG(changed);
    }
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(field->first);
    case EM_QUERYREADONLY:
      return MRFROMLONG(field->readOnly);
    case EM_SETREADONLY:
      field->readOnly = SHORT1FROMMP(mp1) != 0;
      refresh(hwnd, *field);
      return MRFROMLONG(TRUE);
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::controls
