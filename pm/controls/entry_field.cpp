// entry_field.cpp: the WC_ENTRYFIELD class: one row of editable code page 437 text, kept here
// and not by the core, with a caret, a selection, horizontal scrolling, alignment (ES_RIGHT,
// ES_CENTER), ES_MARGIN, ES_READONLY, ES_AUTOTAB and a text limit (32 characters by default).
// It tells its owner EN_SETFOCUS, EN_KILLFOCUS and EN_CHANGE through WM_CONTROL.
#include <algorithm>
#include <cstring>

#include "pm/backend/backend.h"
#include "pm/controls/entry_field.h"
#include "pm/core/utf8.h"

namespace pm::controls {
namespace {

constexpr unsigned char kCutLeftMark = 0xAE;   // «, code page 437
constexpr unsigned char kCutRightMark = 0xAF;  // »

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

// The advance of each character of the text, and where each one starts from `from`.
int advanceOf(const EntryField& field, const TextMeasure& measure, size_t index) {
  return measure.charWidth(static_cast<unsigned char>(field.text[index]));
}

// How many whole characters from `from` fit `room` pixels, the room a cut mark takes left
// out at each end that is cut.
size_t shownFrom(const EntryField& field, const TextMeasure& measure, size_t from, int room) {
  if (from > 0) room -= EntryPixelLayout::kCutMark;
  auto count = [&](int space) {
    size_t n = 0;
    for (int used = 0; from + n < field.text.size(); ++n) {
      used += advanceOf(field, measure, from + n);
      if (used > space) break;
    }
    return n;
  };
  size_t n = count(room);
  if (from + n < field.text.size()) n = count(room - EntryPixelLayout::kCutMark);
  return n;
}

}  // namespace

EntryPixelLayout layoutEntryPixels(HWND hwnd, EntryField& field, const TextMeasure& measure,
                                   int width) {
  EntryPixelLayout layout;
  const ULONG style = windowStyle(hwnd);
  const int inset = ((style & ES_MARGIN) ? EntryPixelLayout::kEdge : 0) + EntryPixelLayout::kPad;
  layout.left = inset;
  layout.right = std::max(inset, width - inset);
  const int room = layout.right - layout.left;
  const size_t length = field.text.size();
  int total = 0;
  for (size_t i = 0; i < length; ++i) total += advanceOf(field, measure, i);
  if (total <= room) {
    field.first = 0;
  } else if (!hasFocus(hwnd)) {
    // Without the focus there is no caret to follow: the beginning, where a number has its
    // sign and leading digits.
    field.first = 0;
  } else {
    const auto inView = [&](size_t from) {
      return field.caret >= from && field.caret <= from + shownFrom(field, measure, from, room);
    };
    field.first = std::min(field.first, length);
    if (field.caret < field.first) field.first = field.caret;
    while (!inView(field.first) && field.first < field.caret) ++field.first;
    // No blank room at the right while text lies hidden at the left.
    while (field.first > 0 && inView(field.first - 1) &&
           field.first - 1 + shownFrom(field, measure, field.first - 1, room) == length)
      --field.first;
  }
  layout.shown = total <= room ? length : shownFrom(field, measure, field.first, room);
  layout.cutLeft = field.first > 0;
  layout.cutRight = field.first + layout.shown < length;
  int shownWidth = 0;
  for (size_t i = 0; i < layout.shown; ++i)
    shownWidth += advanceOf(field, measure, field.first + i);
  layout.origin = layout.left + (layout.cutLeft ? EntryPixelLayout::kCutMark : 0);
  if (total <= room) {
    if (style & ES_RIGHT) layout.origin = layout.right - shownWidth;
    else if (style & ES_CENTER) layout.origin = layout.left + (room - shownWidth) / 2;
  }
  layout.caretX = layout.origin;
  for (size_t i = field.first; i < field.caret && i < length; ++i)
    layout.caretX += advanceOf(field, measure, i);
  layout.caretX = std::clamp(layout.caretX, layout.left, std::max(layout.left, layout.right - 1));
  return layout;
}

namespace {

// The window's width in pixels, for the pixel layout.
int widthInPixels(HWND hwnd) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  return static_cast<int>(rect.xRight - rect.xLeft);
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

// After the caret or the text moved: scroll the caret into view and show the field again.
void refresh(HWND hwnd, EntryField& field) {
  if (const TextMeasure* measure = core::textMeasure())
    layoutEntryPixels(hwnd, field, *measure, widthInPixels(hwnd));
  else layoutOf(hwnd, field, columnsOf(hwnd));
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

// The clipboard keys as PM has them (Ctrl+Ins copies, Shift+Del cuts, Shift+Ins pastes) and as
// Linux desktops have them (Ctrl+C, Ctrl+X, Ctrl+V). The clipboard holds UTF-8; the field's
// code page 437 bytes go through their Unicode characters both ways.
enum class ClipboardKey { None, Copy, Cut, Paste };

ClipboardKey clipboardKeyOf(USHORT flags, MPARAM mp2) {
  const bool shift = (flags & KC_SHIFT) != 0, ctrl = (flags & KC_CTRL) != 0;
  if (flags & KC_VIRTUALKEY) {
    const USHORT vk = SHORT2FROMMP(mp2);
    if (vk == VK_INSERT && ctrl && !shift) return ClipboardKey::Copy;
    if (vk == VK_INSERT && shift && !ctrl) return ClipboardKey::Paste;
    if (vk == VK_DELETE && shift && !ctrl) return ClipboardKey::Cut;
    return ClipboardKey::None;
  }
  if (!(flags & KC_CHAR) || !ctrl || shift) return ClipboardKey::None;
  switch (SHORT1FROMMP(mp2)) {
    case 'c': return ClipboardKey::Copy;
    case 'x': return ClipboardKey::Cut;
    case 'v': return ClipboardKey::Paste;
    default: return ClipboardKey::None;
  }
}

void copySelection(const EntryField& field) {
  std::string utf8;
  for (size_t i = field.selectionStart(); i < field.selectionEnd(); ++i)
    appendUtf8(utf8, cp437ToUnicode(static_cast<unsigned char>(field.text[i])));
  if (Backend* backend = currentBackend()) backend->setClipboardText(utf8);
}

// The clipboard's text in place of the selection, as a paste: a character with no printable
// byte of code page 437 (a line break, a Chinese letter) is left out, and beeps.
void pasteClipboard(HWND hwnd, EntryField& field) {
  Backend* backend = currentBackend();
  const std::string utf8 = backend ? backend->clipboardText() : std::string();
  std::string bytes;
  bool refused = false;
  for (size_t i = 0; i < utf8.size();) {
    const int byte = unicodeToCp437(nextUtf8(utf8, i));
    if (byte < 0x20 || byte == 0x7F) refused = true;
    else bytes += static_cast<char>(byte);
  }
  pasteText(hwnd, field, bytes.c_str(), refused);
}

bool handleClipboardKey(HWND hwnd, EntryField& field, ClipboardKey key) {
  switch (key) {
    case ClipboardKey::None: return false;
    case ClipboardKey::Copy:
      if (field.hasSelection()) copySelection(field);
      return true;
    case ClipboardKey::Cut:
      if (!field.hasSelection()) return true;
      copySelection(field);
      if (field.readOnly) {
        beep();  // copied, but a read-only text stays
        return true;
      }
      eraseSelection(field);
      refresh(hwnd, field);
      textChanged(hwnd, field);
      return true;
    case ClipboardKey::Paste: pasteClipboard(hwnd, field); return true;
  }
  return false;
}

// WM_CHAR: true when the field used the key; the rest (Tab, Enter, Esc, Up, Down, Alt+letter,
// function keys) goes on to the dialog.
bool handleKey(HWND hwnd, EntryField& field, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  if (flags & (KC_KEYUP | KC_ALT)) return false;
  bool shift = (flags & KC_SHIFT) != 0;
  if (handleClipboardKey(hwnd, field, clipboardKeyOf(flags, mp2))) return true;
  if (flags & KC_VIRTUALKEY) {
    switch (SHORT2FROMMP(mp2)) {
      case VK_LEFT:
        moveCaret(hwnd, field, field.caret == 0 ? 0 : field.caret - 1, shift);
        return true;
      case VK_RIGHT: moveCaret(hwnd, field, field.caret + 1, shift); return true;
      case VK_HOME: moveCaret(hwnd, field, 0, shift); return true;
      case VK_END: moveCaret(hwnd, field, field.text.size(), shift); return true;
      case VK_BACKSPACE: eraseCharacter(hwnd, field, false); return true;
      case VK_DELETE: eraseCharacter(hwnd, field, true); return true;
      case VK_SPACE: break;  // a character like any other
      default: return false;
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
size_t positionAt(HWND hwnd, EntryField& field, int column, MPARAM mp1) {
  if (const TextMeasure* measure = core::textMeasure()) {
    // In pixels: the boundary nearest the point, from the layout as shown.
    EntryPixelLayout layout = layoutEntryPixels(hwnd, field, *measure, widthInPixels(hwnd));
    const int x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    size_t position = field.first;
    for (int left = layout.origin; position < field.first + layout.shown; ++position) {
      const int advance = advanceOf(field, *measure, position);
      if (x < left + advance / 2) break;
      left += advance;
    }
    return position;
  }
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

void EntryField::create(HWND hwnd) {
  std::string created = creationText(hwnd);
  readOnly = (windowStyle(hwnd) & ES_READONLY) != 0;
  text = created.substr(0, limit);
  anchor = caret = text.size();
}

void EntryField::paintCells(HWND hwnd, Painter& painter) {
  EntryField& field = *this;
  bool enabled = WinIsWindowEnabled(hwnd);
  bool focused = enabled && hasFocus(hwnd);
  Role role = Role::Entry;
  if (!enabled) role = Role::Disabled;
  else if (focused) role = Role::EntryFocus;
  else if (field.readOnly) role = Role::EntryReadOnly;

  int columns = painter.width();
  Layout layout = layoutOf(hwnd, field, columns);
  painter.fill(0, 0, columns, painter.height(), U' ', Role::Window);
  int row = middleRow(painter);
  painter.fill(0, row, columns, 1, U' ', role);

  size_t shown = std::min(field.text.size() - field.first, static_cast<size_t>(layout.textCells));
  for (size_t i = 0; i < shown; ++i) {
    size_t index = field.first + i;
    bool selected = focused && index >= field.selectionStart() && index < field.selectionEnd();
    painter.text(layout.origin + static_cast<int>(i), row,
                 std::string_view(field.text).substr(index, 1),
                 selected ? Role::EntrySelection : role);
  }
  // A text cut at either end says so, in the margin where there is one (no character is
  // lost to the mark) or else in place of the outermost character shown: a number shown in
  // part must never read as a whole, different number. Scrolling shows the rest.
  if (field.first > 0) painter.put(0, row, cp437ToUnicode(kCutLeftMark), role, kAttrBold);
  if (field.first + shown < field.text.size())
    painter.put(columns - 1, row, cp437ToUnicode(kCutRightMark), role, kAttrBold);
  if (focused) {
    int column = layout.origin + static_cast<int>(field.caret) - static_cast<int>(field.first);
    painter.setCaret(std::clamp(column, 0, std::max(columns - 1, 0)), row);
  }
}

bool EntryField::handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
  EntryField* field = this;
  auto answer = [&result](MRESULT value) {
    result = value;
    return true;
  };
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (params == nullptr || !(params->fsStatus & WPM_TEXT)) return answer(MRFROMLONG(FALSE));
      setText(hwnd, *field, params->pszText ? params->pszText : "", params->cchText);
      return answer(MRFROMLONG(TRUE));
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      return answer(params ? queryText(*field, *params) : MRFROMLONG(FALSE));
    }
    case WM_CHAR:
      if (WinIsWindowEnabled(hwnd) && handleKey(hwnd, *field, mp1, mp2))
        return answer(MRFROMLONG(TRUE));
      return answer(WinDefWindowProc(hwnd, msg, mp1, mp2));
    case WM_SETFOCUS:
      // The dialog keyboard selects the whole text of a field it reaches (EM_SETSEL); a focus
      // given back or set by the program leaves the selection as it was, as in PM.
      notifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
      refresh(hwnd, *field);
      return answer(0);
    case WM_BUTTON1DOWN: {
      if (!WinIsWindowEnabled(hwnd)) return answer(MRFROMLONG(TRUE));
      // The position is taken from the text as it was shown when clicked, before the focus
      // can scroll it.
      int column = 0, row = 0;
      mouseCell(hwnd, mp1, &column, &row);
      bool inside = mouseInside(hwnd, mp1);
      size_t position = positionAt(hwnd, *field, column, mp1);
      size_t shownFirst = field->first;
      if (!hasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
      if (inside) {
        field->first = shownFirst;
        moveCaret(hwnd, *field, position, false);
      }
      field->tracking = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      return answer(MRFROMLONG(TRUE));
    }
    case WM_MOUSEMOVE:
      if (field->tracking) {
        moveCaret(hwnd, *field, positionAt(hwnd, *field, core::cellOfMouse(hwnd, mp1).column, mp1),
                  true);
        return answer(MRFROMLONG(TRUE));
      }
      return answer(WinDefWindowProc(hwnd, msg, mp1, mp2));
    case WM_BUTTON1UP:
      if (field->tracking) {
        field->tracking = false;
        if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      }
      return answer(MRFROMLONG(TRUE));
    case EM_PASTE:
      if (WinIsWindowEnabled(hwnd) && mp1 != nullptr)
        pasteText(hwnd, *field, static_cast<const char*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2) != 0);
      return answer(MRFROMLONG(TRUE));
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
      return answer(MRFROMLONG(TRUE));
    case EM_SETSEL: {
      size_t length = field->text.size();
      field->anchor = std::min<size_t>(SHORT1FROMMP(mp1), length);
      field->caret = std::min<size_t>(SHORT2FROMMP(mp1), length);
      refresh(hwnd, *field);
      return answer(MRFROMLONG(TRUE));
    }
    case EM_QUERYSEL: return answer(MRFROM2SHORT(field->selectionStart(), field->selectionEnd()));
    case EM_QUERYCHANGED: {
      bool was = field->changed;
      field->changed = false;
      return answer(MRFROMLONG(was));
    }
    case EM_QUERYFIRSTCHAR: return answer(MRFROMSHORT(field->first));
    case EM_QUERYREADONLY: return answer(MRFROMLONG(field->readOnly));
    case EM_SETREADONLY:
      field->readOnly = SHORT1FROMMP(mp1) != 0;
      refresh(hwnd, *field);
      return answer(MRFROMLONG(TRUE));
    default: return false;
  }
}
}  // namespace pm::controls
