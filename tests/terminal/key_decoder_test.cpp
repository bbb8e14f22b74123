// key_decoder_test.cpp: what the bytes a terminal sends become: characters, keys by the
// description's sequences and by the common ECMA-48 and xterm forms (also cut across reads),
// Alt, a lone Esc after the escape delay, mouse reports in both forms, pastes whole, mode
// reports, and bytes or sequences that make nothing, dropped without taking what follows.
#include "pm/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "pm/core/pm_core.h"

namespace pm::terminal {
namespace {

KeyInput vkey(uint16_t vk, bool shift = false, bool ctrl = false) {
  KeyInput key;
  key.vk = vk;
  key.shift = shift;
  key.ctrl = ctrl;
  return key;
}

// A few of a description's sequences: xterm's in keypad mode, and one that overrides the common
// form (a made-up terminal whose ESC [ 2 1 ~ is F9).
KeyDecoder decoder(bool mouse = true) {
  return KeyDecoder({{"\033OA", vkey(VK_UP)},
                     {"\033[3~", vkey(VK_DELETE)},
                     {"\033[21~", vkey(VK_F9)},
                     {"\177", vkey(VK_BACKSPACE)}},  // not an Esc sequence: a character
                    mouse, true);
}

std::string name(uint16_t vk) { return "vk" + std::to_string(vk); }

std::string describe(const InputEvent& event) {
  if (event.kind == InputKind::Redraw) return "redraw";
  if (event.kind == InputKind::Paste) {
    std::string text;
    for (char32_t ch : event.text) text += ch < 0x80 ? static_cast<char>(ch) : '?';
    return "paste[" + text + "]";
  }
  if (event.kind == InputKind::Mouse)
    return std::string(event.mouse.action == MouseAction::Down ? "down " : "up ") +
           std::to_string(event.mouse.button) + " at " + std::to_string(event.mouse.column) + "," +
           std::to_string(event.mouse.row);
  std::string text = event.key.alt ? "alt+" : "";
  if (event.key.ctrl) text += "ctrl+";
  if (event.key.shift) text += "shift+";
  if (event.key.vk && event.key.vk != VK_SPACE) return text + name(event.key.vk);
  if (event.key.ch < 0x80) return text + static_cast<char>(event.key.ch);
  return text + "U+" + std::to_string(static_cast<unsigned>(event.key.ch));
}

// Each piece is fed and decoded in turn (not final: more may come), then the rest decoded as
// after the escape delay.
std::string decodeAll(KeyDecoder d, std::initializer_list<std::string_view> pieces) {
  std::deque<InputEvent> events;
  for (std::string_view piece : pieces) {
    d.feed(piece);
    d.decode(events, false);
  }
  d.decode(events, true);
  EXPECT_FALSE(d.holdsPartial());
  std::string text;
  for (const InputEvent& event : events) text += (text.empty() ? "" : " ") + describe(event);
  return text;
}

TEST(KeyDecoder, BytesBecomeTheKeysTheyMake) {
  struct Case {
    std::initializer_list<std::string_view> pieces;
    std::string expected;
  };
  const Case cases[] = {
      {{"ab"}, "a b"},
      {{"\303\251"}, "U+233"},      // é in UTF-8: a letter, never Alt+i
      {{"\303", "\251"}, "U+233"},  // cut between two reads
      {{"\033OA\033OA"}, name(VK_UP) + " " + name(VK_UP)},
      {{"\033O", "A"}, name(VK_UP)},  // a sequence cut between reads
      {{"\033[21~"}, name(VK_F9)},    // the description's own comes first
      {{"\033[20~\033[24~"}, name(VK_F9) + " " + name(VK_F12)},  // the common forms beside it
      {{"\033"}, name(VK_ESC)},                                  // alone after the escape delay
      {{"\033x"}, "alt+x"},
      {{"\033\033"}, name(VK_ESC) + " " + name(VK_ESC)},
      {{"\033\033OA"}, "alt+" + name(VK_UP)},  // Alt and a key
      {{"\033\033[Z"}, "alt+shift+" + name(VK_BACKTAB)},
      {{"\033["}, "alt+["},
      {{"\033[99;9zb"}, "b"},           // a CSI nobody names: dropped
      {{"\033[12", "3;4", "Xb"}, "b"},  // also across reads
      {{"\033Ozq"}, "q"},               // an SS3 nobody names
      {{"\033[?1;2cq"}, "q"},           // a terminal's answer that is no key
      {{"\377a\303(b"}, "a ( b"},       // bytes that make no character
      {{"\355\240\200c"}, "c"},         // a surrogate is no character
      {{"\014"}, "redraw"},             // Ctrl+L
      {{"\177\r\t\001"},
       name(VK_BACKSPACE) + " " + name(VK_NEWLINE) + " " + name(VK_TAB) + " ctrl+a"},
      {{"\033[<0;10;5M\033[<0;10;5m"}, "down 1 at 9,4 up 1 at 9,4"},
      {{"\033[<2;1;1M", "\033[<1;3;2M"}, "down 2 at 0,0 down 3 at 2,1"},
      {{"\033[<64;1;1M\033[<35;4;4Mz"}, "z"},  // the wheel and a move: nothing
      {{"\033[<0;10", ";5M"}, "down 1 at 9,4"},
      // The older form: the button + 32, the column and row + 33; its release names none.
      {{"\033[M\"*%", "\033[M#*%"}, "down 2 at 9,4 up 2 at 9,4"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view piece : c.pieces) shown += std::string(piece) + "|";
    EXPECT_EQ(decodeAll(decoder(), c.pieces), c.expected) << testing::PrintToString(shown);
  }
}

// The forms that terminals send whatever their description says, each with what it is.
TEST(KeyDecoder, TheCommonFormsWorkBesideTheDescription) {
  struct Case {
    const char* bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"\033[A", name(VK_UP)},
      {"\033OB", name(VK_DOWN)},
      {"\033[C", name(VK_RIGHT)},
      {"\033OD", name(VK_LEFT)},
      {"\033[H", name(VK_HOME)},
      {"\033OF", name(VK_END)},
      {"\033[1~", name(VK_HOME)},
      {"\033[2~", name(VK_INSERT)},
      {"\033[4~", name(VK_END)},
      {"\033[5~", name(VK_PAGEUP)},
      {"\033[6~", name(VK_PAGEDOWN)},
      {"\033[7~", name(VK_HOME)},
      {"\033OP", name(VK_F1)},
      {"\033OS", name(VK_F4)},
      {"\033[11~", name(VK_F1)},
      {"\033[15~", name(VK_F5)},
      {"\033[17~", name(VK_F6)},
      {"\033[23~", name(VK_F11)},
      {"\033[[A", name(VK_F1)},
      {"\033[[E", name(VK_F5)},
      {"\033[Z", "shift+" + name(VK_BACKTAB)},
      {"\033[1;5A", "ctrl+" + name(VK_UP)},
      {"\033[1;2P", "shift+" + name(VK_F1)},
      {"\033[3;3~", "alt+" + name(VK_DELETE)},
      {"\033[5;6~", "ctrl+shift+" + name(VK_PAGEUP)},
      {"\033O5C", "ctrl+" + name(VK_RIGHT)},
      {"\033OM", name(VK_ENTER)},
      {"\033Oq", "1"},
      {"\033[P", ""},  // a CSI P without parameters is no key
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeAll(decoder(), {c.bytes}), c.expected) << testing::PrintToString(c.bytes);
  // Where mouse reports are off, ESC [ M is a CSI like another: dropped.
  EXPECT_EQ(decodeAll(decoder(false), {"\033[Mab"}), "a b");
}

// Bytes that are no keys in bulk: a long run of Escs is that many Escs (and no deep calls), a
// long CSI with no end is dropped.
TEST(KeyDecoder, LongRunsOfEscapesAndParametersAreHandledFlat) {
  KeyDecoder d = decoder();
  std::deque<InputEvent> events;
  d.feed(std::string(200000, '\033'));
  d.decode(events, true);
  EXPECT_EQ(events.size(), 200000u);
  events.clear();
  d.feed("\033[" + std::string(100000, '1') + "~z");
  d.decode(events, true);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(describe(events[0]), "z");
}

TEST(KeyDecoder, WhatIsCutShortWaitsForTheRestUntilTheEscapeDelay) {
  KeyDecoder d = decoder();
  std::deque<InputEvent> events;
  for (std::string_view partial : {"\033", "\033O", "\033[1;", "\303", "\033[<0;1", "\033[["}) {
    d.feed(partial);
    d.decode(events, false);
    EXPECT_TRUE(events.empty()) << testing::PrintToString(std::string(partial));
    EXPECT_TRUE(d.holdsPartial());
    d.decode(events, true);
    EXPECT_FALSE(d.holdsPartial());
    events.clear();
  }
}

// A paste is one event with everything between its markers, control characters and escape
// sequences too, however the reads cut it, and is kept (not given the escape delay) until it
// ends.
TEST(KeyDecoder, APasteIsOneEventWithItsText) {
  EXPECT_EQ(decodeAll(decoder(), {"a\033[200~1\r\n2\033[A\303\251\033[201~b"}),
            "a paste[1\r\n2\033[A?] b");
  KeyDecoder d = decoder();
  std::deque<InputEvent> events;
  d.feed("\033[200~" + std::string(3000, 'x'));
  d.decode(events, true);
  d.feed(std::string(2000, 'y') + "\033[20");
  d.decode(events, true);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(d.holdsPartial());  // a paste waits for its end, not for the escape delay
  d.feed("1~\033OA");
  d.decode(events, true);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, std::u32string(3000, U'x') + std::u32string(2000, U'y'));
  EXPECT_EQ(describe(events[1]), name(VK_UP));
}

// A paste whose end was lost (the backend calls endPaste when the terminal goes quiet in it) is
// the paste so far, and keys are keys again.
TEST(KeyDecoder, APasteWithoutItsEndIsEndedByTheBackend) {
  KeyDecoder d = decoder();
  std::deque<InputEvent> events;
  d.feed("\033[200~12\033[20");
  d.decode(events, true);
  EXPECT_TRUE(d.pasting());
  d.endPaste(events);
  EXPECT_FALSE(d.pasting());
  d.feed("x");
  d.decode(events, true);
  std::string text;
  for (const InputEvent& event : events) text += (text.empty() ? "" : " ") + describe(event);
  EXPECT_EQ(text, "paste[12] x");  // what may have begun its end marker is dropped
}

TEST(KeyDecoder, ModeReportsAreKeptForTheBackend) {
  KeyDecoder d = decoder();
  std::deque<InputEvent> events;
  d.feed("\033[?1036;1$y\033[?2004;2$yq");
  d.decode(events, true);
  ASSERT_EQ(events.size(), 1u);  // the q alone
  const std::vector<ModeReport> reports = d.takeModeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].mode, 1036);
  EXPECT_EQ(reports[0].state, 1);
  EXPECT_EQ(reports[1].mode, 2004);
  EXPECT_EQ(reports[1].state, 2);
  EXPECT_TRUE(d.takeModeReports().empty());
}

}  // namespace
}  // namespace pm::terminal
