// key_decoder_test.cpp: what the bytes a terminal sends become: characters, keys by their
// sequences (also cut across reads), Alt, a lone Esc after the escape delay, mouse reports in
// both forms, and bytes or sequences that make nothing, dropped without taking what follows.
#include "pm/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "pm/pm.h"

namespace pm::terminal {
namespace {

KeyInput vkey(uint16_t vk, bool shift = false, bool ctrl = false) {
  KeyInput key;
  key.vk = vk;
  key.shift = shift;
  key.ctrl = ctrl;
  return key;
}

// A terminal's sequences as xterm's description gives them, in keypad mode.
KeyDecoder decoder(MouseFormat mouse = MouseFormat::Sgr) {
  return KeyDecoder({{"\033OA", vkey(VK_UP)},
                     {"\033OB", vkey(VK_DOWN)},
                     {"\033[1;5A", vkey(VK_UP, false, true)},
                     {"\033[3~", vkey(VK_DELETE)},
                     {"\033OP", vkey(VK_F1)},
                     {"\177", vkey(VK_BACKSPACE)}},  // not an Esc sequence: a character
                    mouse, true);
}

std::string describe(const InputEvent& event) {
  if (event.kind == InputKind::Redraw) return "redraw";
  if (event.kind == InputKind::Mouse)
    return std::string(event.mouse.action == MouseAction::Down ? "down " : "up ") +
           std::to_string(event.mouse.button) + " at " + std::to_string(event.mouse.column) + "," +
           std::to_string(event.mouse.row);
  std::string text = event.key.alt ? "alt+" : "";
  if (event.key.ctrl) text += "ctrl+";
  if (event.key.shift) text += "shift+";
  if (event.key.vk && event.key.vk != VK_SPACE) return text + "vk" + std::to_string(event.key.vk);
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

const std::string kUp = "vk" + std::to_string(VK_UP), kDown = "vk" + std::to_string(VK_DOWN);
const std::string kEsc = "vk" + std::to_string(VK_ESC);

TEST(KeyDecoder, BytesBecomeTheKeysTheyMake) {
  struct Case {
    std::initializer_list<std::string_view> pieces;
    std::string expected;
  };
  const Case cases[] = {
      {{"ab"}, "a b"},
      {{"\303\251"}, "U+233"},                  // é in UTF-8
      {{"\303", "\251"}, "U+233"},              // cut between two reads
      {{"\033OB\033OB"}, kDown + " " + kDown},  // a burst of arrows
      {{"\033O", "B"}, kDown},                  // a sequence cut between reads
      {{"\033[1;5A"}, "ctrl+" + kUp},
      {{"\033"}, kEsc},  // alone after the escape delay
      {{"\033x"}, "alt+x"},
      {{"\033\033"}, kEsc + " " + kEsc},
      {{"\033\033OA"}, "alt+" + kUp},  // Alt and a key
      {{"\033["}, "alt+["},
      {{"\033[99;9zb"}, "b"},           // a CSI nobody names: dropped
      {{"\033[12", "3;4", "Xb"}, "b"},  // also across reads
      {{"\033Ozq"}, "q"},               // an SS3 nobody names
      {{"\377a\303(b"}, "a ( b"},       // bytes that make no character
      {{"\355\240\200c"}, "c"},         // a surrogate is no character
      {{"\014"}, "redraw"},             // Ctrl+L
      {{"\177\r\t\001"},
       "vk" + std::to_string(VK_BACKSPACE) + " vk" + std::to_string(VK_NEWLINE) + " vk" +
           std::to_string(VK_TAB) + " ctrl+a"},
      {{"\033[<0;10;5M\033[<0;10;5m"}, "down 1 at 9,4 up 1 at 9,4"},
      {{"\033[<2;1;1M", "\033[<1;3;2M"}, "down 2 at 0,0 down 3 at 2,1"},
      {{"\033[<64;1;1M\033[<35;4;4Mz"}, "z"},  // the wheel and a move: nothing
      {{"\033[<0;10", ";5M"}, "down 1 at 9,4"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view piece : c.pieces) shown += std::string(piece) + "|";
    EXPECT_EQ(decodeAll(decoder(), c.pieces), c.expected) << testing::PrintToString(shown);
  }
}

TEST(KeyDecoder, TheOlderMouseFormatReleasesTheButtonPressed) {
  // ESC [ M, then the button + 32 and the column and row + 33 (0-based).
  EXPECT_EQ(decodeAll(decoder(MouseFormat::ThreeBytes), {"\033[M\"*%", "\033[M#*%"}),
            "down 2 at 9,4 up 2 at 9,4");
  // Where the terminal reports no mouse, ESC [ M is a sequence nobody names.
  EXPECT_EQ(decodeAll(decoder(MouseFormat::None), {"\033[Mab"}), "a b");
}

TEST(KeyDecoder, WhatIsCutShortWaitsForTheRestUntilTheEscapeDelay) {
  KeyDecoder d = decoder();
  std::deque<InputEvent> events;
  for (std::string_view partial : {"\033", "\033O", "\033[1;", "\303", "\033[<0;1"}) {
    d.feed(partial);
    d.decode(events, false);
    EXPECT_TRUE(events.empty()) << testing::PrintToString(std::string(partial));
    EXPECT_TRUE(d.holdsPartial());
    d.decode(events, true);
    EXPECT_FALSE(d.holdsPartial());
    events.clear();
  }
}

TEST(KeyDecoder, FurtherSequencesAreReadOnceACsiComesThatNoneNames) {
  int asked = 0;
  KeyDecoder d({{"\033OB", vkey(VK_DOWN)}}, MouseFormat::None, true, [&asked] {
    ++asked;
    return KeyDecoder::Sequences{{"\033[1;2B", vkey(VK_DOWN, true)}};
  });
  std::deque<InputEvent> events;
  d.feed("\033OB\033x");  // named, and Alt+x: nothing more is read
  d.decode(events, true);
  EXPECT_EQ(asked, 0);
  d.feed("\033[1;");  // cut short: it may be the start of a further one
  d.decode(events, false);
  EXPECT_TRUE(d.holdsPartial());
  d.feed("2B\033[1;2B\033[9q");
  d.decode(events, true);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(describe(events[2]), "shift+" + kDown);
  EXPECT_EQ(describe(events[3]), "shift+" + kDown);
}

TEST(KeyDecoder, APasteIsDecodedInOneGo) {
  KeyDecoder d = decoder();
  d.feed(std::string(5000, '1'));
  std::deque<InputEvent> events;
  d.decode(events, false);
  EXPECT_EQ(events.size(), 5000u);
  EXPECT_FALSE(d.holdsPartial());
}

}  // namespace
}  // namespace pm::terminal
