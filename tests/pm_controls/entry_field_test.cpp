// Entry field: editing keys, selection, the text limit, read-only, notifications, and what the
// field shows (alignment, margin, scrolling, glyphs, caret, roles).
#include <algorithm>
#include <string>

#include "pm/backend/backend.h"
#include "pm/core/painter.h"
#include "tests/pm_controls/controls_fixture.h"

namespace controls_test {
namespace {

constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP;
constexpr USHORT kFieldId = 42;

class EntryFieldTest : public ControlsTest {
 protected:
  HWND field(ULONG style, PCSZ text, int columns = 10) {
    return create(WC_ENTRYFIELD, kField | style, text, 10, 5, columns, kFieldId);
  }
  static std::pair<int, int> selection(HWND hwnd) {
    ULONG sel = LONGFROMMR(WinSendMsg(hwnd, EM_QUERYSEL, MPVOID, MPVOID));
    return {static_cast<int>(sel & 0xFFFF), static_cast<int>(sel >> 16)};
  }
  // Plays keys: plain characters are typed; <L> <R> <H> <E> move, <SL> <SR> <SH> <SE> extend
  // the selection, <B> is Backspace, <D> Delete, <A> selects all as the dialog keyboard does,
  // <F> gives the field the focus and <K> takes it away.
  void play(HWND hwnd, std::string_view keys) {
    while (!keys.empty()) {
      if (keys.front() != '<') {
        sendChar(hwnd, static_cast<unsigned char>(keys.front()));
        keys.remove_prefix(1);
        continue;
      }
      size_t end = keys.find('>');
      std::string_view name = keys.substr(1, end - 1);
      keys.remove_prefix(end + 1);
      bool shift = name.size() == 2 && name[0] == 'S';
      switch (name.back()) {
        case 'L': sendKey(hwnd, VK_LEFT, shift); break;
        case 'R': sendKey(hwnd, VK_RIGHT, shift); break;
        case 'H': sendKey(hwnd, VK_HOME, shift); break;
        case 'E': sendKey(hwnd, VK_END, shift); break;
        case 'B': sendKey(hwnd, VK_BACKSPACE); break;
        case 'D': sendKey(hwnd, VK_DELETE); break;
        case 'F': WinSetFocus(HWND_DESKTOP, hwnd); break;
        case 'K': WinSetFocus(HWND_DESKTOP, NULLHANDLE); break;
        case 'A': WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), MPVOID); break;
        default: ADD_FAILURE() << "unknown key <" << name << ">";
      }
    }
  }
};

struct EditCase {
  const char* what;
  const char* start;
  const char* keys;
  const char* text;
  int selStart, selEnd;
};

TEST_F(EntryFieldTest, EditingKeys) {
  const EditCase cases[] = {
      {"typing inserts at the caret", "", "abc", "abc", 3, 3},
      {"a new text puts the caret at its end", "abc", "d", "abcd", 4, 4},
      {"Backspace removes the character before the caret", "abc", "<L><B>", "ac", 1, 1},
      {"Delete removes the character at the caret", "abc", "<H><D>", "bc", 0, 0},
      {"Home then typing inserts in front", "abc", "<H>x", "xabc", 1, 1},
      {"End after Home types at the end", "abc", "<H><R><E>z", "abcz", 4, 4},
      {"Backspace at the start changes nothing", "abc", "<H><B>", "abc", 0, 0},
      {"Delete at the end changes nothing", "abc", "<D>", "abc", 3, 3},
      {"Left stops at the start", "ab", "<L><L><L>x", "xab", 1, 1},
      {"Right stops at the end", "ab", "<H><R><R><R>x", "abx", 3, 3},
      {"the focus alone keeps the caret", "25.00", "<F>9", "25.009", 6, 6},
      {"typing replaces the whole text selected (as by Tab)", "25.00", "<A>9", "9", 1, 1},
      {"Shift+Left extends, typing replaces the selection", "abcd", "<SL><SL>Z", "abZ", 3, 3},
      {"Shift+Home selects to the start", "abcd", "<L><SH>", "abcd", 0, 3},
      {"Shift+End selects to the end", "abcd", "<H><R><SE>", "abcd", 1, 4},
      {"Backspace removes the selection", "abcd", "<SL><SL><B>", "ab", 2, 2},
      {"Delete removes the selection", "abcd", "<H><SR><SR><D>", "cd", 0, 0},
      {"Left ends the selection", "abcd", "<A><L>", "abcd", 3, 3},
      {"space is a character", "", "a b", "a b", 3, 3},
      {"a byte of code page 437 above 127 is stored", "", "\x9C\xE1", "\x9C\xE1", 2, 2},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = field(0, c.start);
    play(hwnd, c.keys);
    EXPECT_EQ(textOf(hwnd), c.text);
    EXPECT_EQ(selection(hwnd), std::make_pair(c.selStart, c.selEnd));
    WinDestroyWindow(hwnd);
  }
}

// The clipboard keys: PM's Ctrl+Ins, Shift+Del, Shift+Ins and the Linux desktop's Ctrl+C,
// Ctrl+X, Ctrl+V, through the backend's clipboard (UTF-8; the headless one keeps the run's own).
enum class Clip { CtrlIns, ShiftDel, ShiftIns, CtrlC, CtrlX, CtrlV };

MRESULT sendClipboardKey(HWND hwnd, Clip key) {
  USHORT flags = KC_SCANCODE, ch = 0, vk = 0;
  switch (key) {
    case Clip::CtrlIns: flags |= KC_VIRTUALKEY | KC_CTRL, vk = VK_INSERT; break;
    case Clip::ShiftIns: flags |= KC_VIRTUALKEY | KC_SHIFT, vk = VK_INSERT; break;
    case Clip::ShiftDel: flags |= KC_VIRTUALKEY | KC_SHIFT, vk = VK_DELETE; break;
    case Clip::CtrlC: flags |= KC_CHAR | KC_CTRL, ch = 'c'; break;
    case Clip::CtrlX: flags |= KC_CHAR | KC_CTRL, ch = 'x'; break;
    case Clip::CtrlV: flags |= KC_CHAR | KC_CTRL, ch = 'v'; break;
  }
  MRESULT result = WinSendMsg(hwnd, WM_CHAR, MPFROMLONG(flags | (1u << 16)), MPFROM2SHORT(ch, vk));
  WinUpdateWindow(HWND_DESKTOP);  // a keystroke's frame, where its beep is heard
  return result;
}

struct ClipboardCase {
  const char* what;
  const char* start;  // the field's text, all of it selected, then the caret moved by keys
  const char* keys;   // as play() takes them, before the clipboard key
  Clip key;
  const char* clipboard;  // the clipboard before (UTF-8)
  const char* text;       // the field after
  const char* after;      // the clipboard after
  int beeps;
};

TEST_F(EntryFieldTest, ClipboardKeysCopyCutAndPaste) {
  const ClipboardCase cases[] = {
      {"Ctrl+Ins copies the selection", "abcd", "<H><SR><SR>", Clip::CtrlIns, "x", "abcd", "ab", 0},
      {"Ctrl+C copies too", "abcd", "<A>", Clip::CtrlC, "", "abcd", "abcd", 0},
      {"a copy without a selection leaves the clipboard", "abcd", "", Clip::CtrlIns, "x", "abcd",
       "x", 0},
      {"Shift+Del cuts", "abcd", "<SL><SL>", Clip::ShiftDel, "", "ab", "cd", 0},
      {"Ctrl+X cuts too", "abcd", "<A>", Clip::CtrlX, "", "", "abcd", 0},
      {"Shift+Ins pastes at the caret", "ab", "", Clip::ShiftIns, "12", "ab12", "12", 0},
      {"Ctrl+V pastes in place of the selection", "25.00", "<A>", Clip::CtrlV, "30", "30", "30", 0},
      {"code page 437 goes out as Unicode",
       "\x9C"
       "5",
       "<A>", Clip::CtrlC, "",
       "\x9C"
       "5",
       "\xC2\xA3"
       "5",
       0},
      {"Unicode comes in as code page 437", "", "", Clip::CtrlV,
       "\xC2\xA3"
       "5",
       "\x9C"
       "5",
       "\xC2\xA3"
       "5",
       0},
      {"a character with no byte is left out, with a beep", "", "", Clip::CtrlV,
       "1\xE2\x82\xAC"
       "2\n",
       "12",
       "1\xE2\x82\xAC"
       "2\n",
       1},
  };
  pm::Backend* backend = pm::currentBackend();
  ASSERT_NE(backend, nullptr);
  for (const ClipboardCase& c : cases) {
    SCOPED_TRACE(c.what);
    backend->setClipboardText(c.clipboard);
    HWND hwnd = field(0, c.start);
    play(hwnd, c.keys);
    const int beeps = driver().beeps();
    EXPECT_TRUE(LONGFROMMR(sendClipboardKey(hwnd, c.key)));
    EXPECT_EQ(textOf(hwnd), c.text);
    EXPECT_EQ(backend->clipboardText(), c.after);
    EXPECT_EQ(driver().beeps() - beeps, c.beeps);
    WinDestroyWindow(hwnd);
  }
}

TEST_F(EntryFieldTest, ClipboardKeysKeepTheLimitAndReadOnly) {
  pm::Backend* backend = pm::currentBackend();
  ASSERT_NE(backend, nullptr);
  HWND hwnd = field(0, "");
  WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(4), MPVOID);
  backend->setClipboardText("123456");
  int beeps = driver().beeps();
  sendClipboardKey(hwnd, Clip::ShiftIns);
  EXPECT_EQ(textOf(hwnd), "1234") << "a paste is cut at the text limit";
  EXPECT_EQ(driver().beeps() - beeps, 1);

  WinSendMsg(hwnd, EM_SETREADONLY, MPFROMSHORT(TRUE), MPVOID);
  play(hwnd, "<A>");
  beeps = driver().beeps();
  sendClipboardKey(hwnd, Clip::ShiftDel);
  EXPECT_EQ(textOf(hwnd), "1234") << "a read-only text is copied, not cut";
  EXPECT_EQ(backend->clipboardText(), "1234");
  sendClipboardKey(hwnd, Clip::CtrlV);
  EXPECT_EQ(textOf(hwnd), "1234") << "nor pasted into";
  EXPECT_EQ(driver().beeps() - beeps, 2);
}

TEST_F(EntryFieldTest, ControlCharactersAreRefusedWithABeep) {
  HWND hwnd = field(0, "ab");
  int beeps = driver().beeps();
  for (unsigned char ch : {0x01, 0x1B, 0x7F}) sendChar(hwnd, ch);
  EXPECT_EQ(textOf(hwnd), "ab");
  EXPECT_EQ(driver().beeps() - beeps, 3);
}

// A paste (bracketed by the terminal) reaches the focused field as one insertion of what typing
// would take there: control characters and line ends dropped, what passes the limit dropped
// with one beep, ES_AUTOTAB not carried on into the next field; one EN_CHANGE.
TEST_F(EntryFieldTest, APasteIsOneInsertionOfWhatTypingWouldTake) {
  struct Case {
    const char* what;
    ULONG style;
    const char* start;  // all of it selected, as the dialog keyboard leaves a field it reaches
    int limit;
    const char* pasted;  // UTF-8
    const char* text;    // code page 437
    int beeps;
  };
  const Case cases[] = {
      {"replaces the selection", 0, "25.00", 32, "12.5", "12.5", 0},
      {"line ends and control characters dropped", 0, "", 32, "1\r\n2\t3\x1b[A\x7f", "123[A", 0},
      {"past the limit dropped with one beep", 0, "", 5, "123456789", "12345", 1},
      {"no auto-tab into the next field", ES_AUTOTAB, "", 4, "12345678", "1234", 1},
      {"a character with no byte refused with a beep", 0, "", 32, "a\u20acb", "ab", 1},
      {"an accented letter kept", 0, "", 32, "\u00e9", "\x82", 0},
      {"read-only takes nothing", ES_READONLY, "ro", 32, "x", "ro", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = field(c.style, c.start);
    HWND next = create(WC_ENTRYFIELD, kField, "", 10, 7, 10, kFieldId + 1);
    WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(c.limit), MPVOID);
    WinSetFocus(HWND_DESKTOP, hwnd);
    WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), MPVOID);
    received().clear();
    const int beeps = driver().beeps();
    driver().bracketedPaste(c.pasted);
    runScript();
    EXPECT_EQ(textOf(hwnd), c.text);
    EXPECT_EQ(driver().beeps() - beeps, c.beeps);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwnd);
    const std::vector<USHORT> changes = controlCodes(kFieldId);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), EN_CHANGE),
              std::string(c.text) == c.start ? 0 : 1);
    WinDestroyWindow(next);
    WinDestroyWindow(hwnd);
  }
}

// A paste with anything but an entry field focused does nothing at all.
TEST_F(EntryFieldTest, APasteElsewhereIsIgnored) {
  HWND button = create(WC_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "~Ok", 10, 5, 8, 7);
  HWND hwnd = field(0, "ab");
  WinSetFocus(HWND_DESKTOP, button);
  received().clear();
  const int beeps = driver().beeps();
  driver().bracketedPaste("x\r \n");
  runScript();
  EXPECT_TRUE(received().empty()) << describe(received());
  EXPECT_EQ(driver().beeps(), beeps);
  EXPECT_EQ(textOf(hwnd), "ab");
}

TEST_F(EntryFieldTest, KeysForTheDialogAreNotUsed) {
  HWND hwnd = field(0, "ab");
  for (USHORT vk : {VK_TAB, VK_BACKTAB, VK_UP, VK_DOWN, VK_ENTER, VK_NEWLINE, VK_ESC})
    EXPECT_FALSE(LONGFROMMR(sendKey(hwnd, vk))) << "virtual key " << vk;
  EXPECT_TRUE(LONGFROMMR(sendKey(hwnd, VK_LEFT)));
  EXPECT_EQ(textOf(hwnd), "ab");
  ULONG code = LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID));
  EXPECT_EQ(code, static_cast<ULONG>(DLGC_ENTRYFIELD | DLGC_WANTCHARS));
}

TEST_F(EntryFieldTest, DefaultLimitIs32Characters) {
  HWND hwnd = field(0, "");
  int beeps = driver().beeps();
  sendText(hwnd, std::string(40, '7'));
  EXPECT_EQ(textOf(hwnd), std::string(32, '7'));
  EXPECT_EQ(driver().beeps() - beeps, 8);
}

TEST_F(EntryFieldTest, SetTextLimitHoldsForTypingAndNewTexts) {
  HWND hwnd = field(0, "");
  WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(5), MPVOID);
  sendText(hwnd, "123456");
  EXPECT_EQ(textOf(hwnd), "12345");
  // A full field still takes a character that replaces its selection.
  sendKey(hwnd, VK_LEFT, true);
  sendChar(hwnd, 'x');
  EXPECT_EQ(textOf(hwnd), "1234x");
  // A longer text from the program is cut to the limit, the caret at its end.
  WinSetWindowText(hwnd, "abcdefgh");
  EXPECT_EQ(textOf(hwnd), "abcde");
  EXPECT_EQ(selection(hwnd), std::make_pair(5, 5));
  WinSetWindowText(hwnd, std::string(40, 'q').c_str());
  WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(40), MPVOID);
  WinSetWindowText(hwnd, std::string(40, 'q').c_str());
  EXPECT_EQ(textOf(hwnd), std::string(40, 'q'));
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 40);
}

TEST_F(EntryFieldTest, ReadOnlyRefusesEditsButMoves) {
  HWND hwnd = field(ES_READONLY, "1234");
  int beeps = driver().beeps();
  play(hwnd, "9<B><H><D>");
  EXPECT_EQ(textOf(hwnd), "1234");
  EXPECT_EQ(driver().beeps() - beeps, 3);
  EXPECT_EQ(selection(hwnd), std::make_pair(0, 0));
  play(hwnd, "<R><R>");
  EXPECT_EQ(selection(hwnd), std::make_pair(2, 2));
  // The program still sets its text.
  WinSetWindowText(hwnd, "5678");
  EXPECT_EQ(textOf(hwnd), "5678");
}

TEST_F(EntryFieldTest, TellsTheOwnerOfFocusAndChanges) {
  HWND hwnd = field(0, "ab");
  HWND other = create(WC_ENTRYFIELD, kField, "", 30, 5, 10, 43);
  received().clear();
  WinSetFocus(HWND_DESKTOP, hwnd);
  sendText(hwnd, "xy");
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(hwnd, EM_QUERYCHANGED, MPVOID, MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, EM_QUERYCHANGED, MPVOID, MPVOID)));
  sendKey(hwnd, VK_LEFT);  // moving changes nothing
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, EM_QUERYCHANGED, MPVOID, MPVOID)));
  WinSetFocus(HWND_DESKTOP, other);
  std::vector<USHORT> expected = {EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_KILLFOCUS};
  EXPECT_EQ(controlCodes(kFieldId), expected) << describe(received());
  for (const Received& m : received())
    if ((m.mp1 & 0xFFFF) == kFieldId) {
      EXPECT_EQ(m.mp2, hwnd) << "mp2 is the field";
    }
}

// What the field shows: one case per style and text, the field 10 columns wide at column 10.
struct LookCase {
  const char* what;
  ULONG style;
  const char* text;
  const char* keys;  // played after the field has the focus
  const char* shown;
  int caretColumn;  // on the screen; -1: no caret shown
};

TEST_F(EntryFieldTest, AlignmentMarginAndScrolling) {
  const LookCase cases[] = {
      {"left aligned, no margin", 0, "25.00", "<E>", "25.00     ", 15},
      {"a margin on each side", ES_MARGIN, "25.00", "<E>", " 25.00    ", 16},
      {"right aligned in the margin", ES_RIGHT | ES_MARGIN, "25.00", "<E>", "    25.00 ", 19},
      {"right aligned, caret at the start", ES_RIGHT | ES_MARGIN, "25.00", "<H>", "    25.00 ", 14},
      {"centred", ES_CENTER, "25.00", "<H>", "  25.00   ", 12},
      // A text cut at an end shows a mark there: in the margin, or in place of a character.
      {"wider than the field, caret at the end", ES_RIGHT | ES_MARGIN, "123456789012", "<E>",
       "«56789012 ", 19},
      {"wider than the field, Home shows the start", ES_RIGHT | ES_MARGIN, "123456789012", "<H>",
       " 12345678»", 11},
      {"scrolls back as the caret moves left", ES_MARGIN, "123456789012", "<E><L><L><L><L><L>",
       "«56789012 ", 14},
      {"cut at both ends", ES_MARGIN, "123456789012", "<E><L><L><L><L><L><L><L><L><L><L><L>",
       "«23456789»", 11},
      {"no margin: the caret at the end has a blank cell", 0, "123456789012", "<E>", "«56789012 ",
       19},
      {"no margin, cut at the right", 0, "123456789012", "<H>", "123456789»", 10},
      {"read-only scrolls too", ES_READONLY | ES_RIGHT | ES_MARGIN, "12345678901", "<H><R>",
       " 12345678»", 12},
      {"read-only at the end", ES_READONLY | ES_RIGHT | ES_MARGIN, "12345678901", "<E>",
       "«45678901 ", 19},
      {"without the focus the beginning shows", ES_READONLY | ES_RIGHT | ES_MARGIN, "-1234567.89",
       "<H><E><K>", " -1234567»", -1},
      {"a text that fits has no mark", ES_READONLY | ES_RIGHT | ES_MARGIN, "12345678", "<H><K>",
       " 12345678 ", -1},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = field(c.style, c.text);
    play(hwnd, "<F>");
    play(hwnd, c.keys);
    driver().then([&] {
      EXPECT_EQ(cells(10, 5, 10), c.shown);
      pm::Caret caret = driver().caret();
      EXPECT_EQ(caret.visible, c.caretColumn >= 0);
      if (c.caretColumn >= 0) {
        EXPECT_EQ(caret.row, 5);
        EXPECT_EQ(caret.column, c.caretColumn);
      }
    });
    runScript();
    WinDestroyWindow(hwnd);
  }
}

TEST_F(EntryFieldTest, TypingScrollsTheText) {
  HWND hwnd = field(ES_RIGHT | ES_MARGIN, "");
  WinSetFocus(HWND_DESKTOP, hwnd);
  driver().type("123456789012").then([&] {
    EXPECT_EQ(cells(10, 5, 10), "«56789012 ");
    EXPECT_EQ(driver().caret().column, 19);
  });
  driver().key(VK_HOME).then([&] { EXPECT_EQ(cells(10, 5, 10), " 12345678»"); });
  runScript();
  EXPECT_EQ(textOf(hwnd), "123456789012");
}

// A new text for the field that has the focus is selected whole, as when the focus comes to
// it, so the next key replaces it; without the focus the caret goes to its end.
TEST_F(EntryFieldTest, NewTextOfTheFocusedFieldIsSelected) {
  HWND hwnd = field(ES_MARGIN, "");
  HWND other = field(ES_MARGIN, "");
  WinSetFocus(HWND_DESKTOP, hwnd);
  driver().type("1000000").then([&] {
    EXPECT_EQ(selection(hwnd), std::make_pair(7, 7));
    WinSetWindowText(hwnd, "25.00");
    EXPECT_EQ(selection(hwnd), std::make_pair(0, 5)) << "the new text is not selected";
    WinSetWindowText(other, "80.00");
    EXPECT_EQ(selection(other), std::make_pair(5, 5))
        << "a field without the focus selected its text";
  });
  driver().type("30").then(
      [&] { EXPECT_EQ(textOf(hwnd), "30") << "typing did not replace the text"; });
  runScript();
}

TEST_F(EntryFieldTest, EveryByteShowsAsItsGlyph) {
  HWND hwnd = field(0, "\x01\x1B\x7F\xDB");
  driver().then([&] {
    const pm::CellGrid& grid = driver().grid();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(grid.at(10 + i, 5).ch,
                pm::cp437ToUnicode(static_cast<unsigned char>("\x01\x1B\x7F\xDB"[i])))
          << "cell " << i;
  });
  runScript();
  EXPECT_EQ(textOf(hwnd), "\x01\x1B\x7F\xDB");
}

TEST_F(EntryFieldTest, RolesShowFocusSelectionReadOnlyAndDisabled) {
  HWND plain = create(WC_ENTRYFIELD, kField, "ab", 10, 2, 6, 1);
  HWND focused = create(WC_ENTRYFIELD, kField, "abcd", 10, 4, 6, 2);
  HWND readOnly = create(WC_ENTRYFIELD, kField | ES_READONLY, "ab", 10, 6, 6, 3);
  HWND disabled = create(WC_ENTRYFIELD, kField | WS_DISABLED, "ab", 10, 8, 6, 4);
  WinSetFocus(HWND_DESKTOP, focused);
  sendKey(focused, VK_HOME);
  sendKey(focused, VK_RIGHT, true);  // "a" selected
  driver().then([&] {
    const pm::CellGrid& grid = driver().grid();
    EXPECT_EQ(grid.at(10, 2).role, pm::Role::Entry);
    EXPECT_EQ(grid.at(10, 4).role, pm::Role::EntrySelection);
    EXPECT_EQ(grid.at(11, 4).role, pm::Role::EntryFocus);
    EXPECT_EQ(grid.at(15, 4).role, pm::Role::EntryFocus);
    EXPECT_EQ(grid.at(10, 6).role, pm::Role::EntryReadOnly);
    EXPECT_EQ(grid.at(10, 8).role, pm::Role::Disabled);
  });
  runScript();
  (void)plain, (void)readOnly, (void)disabled;
}

TEST_F(EntryFieldTest, AClickPutsTheCaretAtTheCellAndFocuses) {
  HWND hwnd = field(ES_MARGIN, "abcdef");
  HWND other = create(WC_ENTRYFIELD, kField, "", 30, 5, 10, 43);
  WinSetFocus(HWND_DESKTOP, other);
  // Column 10 is the margin, "a" is at 11: column 14 is the boundary before "d".
  driver().click(14, 5).then([&] {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwnd);
    EXPECT_EQ(selection(hwnd), std::make_pair(3, 3));
  });
  driver().click(19, 5).then([&] { EXPECT_EQ(selection(hwnd), std::make_pair(6, 6)); });
  runScript();
}

}  // namespace
}  // namespace controls_test
