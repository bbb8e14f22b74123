// key_decoder.cpp: the decoding of what a terminal sends, byte by byte from a buffer. What
// cannot be decoded (a byte that starts no character, a sequence the terminal's description
// does not name) is dropped, and what follows it is decoded as usual.
#include "pm/terminal/key_decoder.h"

#include <cwchar>

#include "pm/terminal/terminal_keys.h"

namespace pm::terminal {
namespace {

constexpr char kEsc = '\x1b';

InputEvent keyEvent(const KeyInput& key) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.key = key;
  return event;
}

KeyInput withAlt(KeyInput key) {
  key.alt = true;
  return key;
}

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

KeyDecoder::KeyDecoder(Sequences sequences, MouseFormat mouse, bool utf8,
                       std::function<Sequences()> more)
    : more_(std::move(more)), mouse_(mouse), utf8_(utf8) {
  addSequences(std::move(sequences));
}

// Only sequences that start with Esc are told from typed characters.
void KeyDecoder::addSequences(Sequences sequences) {
  for (auto& entry : sequences)
    if (entry.first.size() > 1 && entry.first[0] == kEsc) sequences_.push_back(std::move(entry));
}

void KeyDecoder::decode(std::deque<InputEvent>& out, bool final) {
  size_t pos = 0;
  while (pos < buffer_.size()) {
    const std::string_view text = std::string_view(buffer_).substr(pos);
    const auto first = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (first == kEsc) {
      InputEvent event;
      const Match match = matchEscape(text, final, length, event);
      if (match == Match::Partial) break;
      // A mouse report of a button the window system does not use brings no event.
      if (event.kind != InputKind::Key || event.key.vk != 0 || event.key.ch != 0)
        out.push_back(event);
      if (length == 2 && text[1] == kEsc) out.push_back(event);  // Esc twice: two Escs
      pos += length;
      continue;
    }
    if (first == 0x0C) {  // Ctrl+L: the whole screen again
      InputEvent event;
      event.kind = InputKind::Redraw;
      out.push_back(event);
      ++pos;
      continue;
    }
    char32_t ch = 0;
    const Match match = matchCharacter(text, length, ch);
    if (match == Match::Partial && !final) break;
    if (match == Match::Complete) out.push_back(keyEvent(keyForCharacter(ch)));
    pos += match == Match::Complete ? length : 1;  // a byte that makes no character is dropped
  }
  buffer_.erase(0, pos);
}

KeyDecoder::Match KeyDecoder::matchEscape(std::string_view text, bool final, size_t& length,
                                          InputEvent& event) {
  event = keyEvent(keyForCharacter(0x1B));
  length = 1;
  if (text.size() == 1) return final ? Match::Complete : Match::Partial;
  if (mouse_ != MouseFormat::None) {
    const Match mouse = matchMouse(text, length, event);
    if (mouse == Match::Complete) return mouse;
    if (mouse == Match::Partial && !final) return mouse;
    event = keyEvent(keyForCharacter(0x1B));
    length = 1;
  }
  KeyInput key;
  switch (matchKey(text, length, key)) {
    case Match::Complete:
      // Complete unless a longer sequence may still come.
      event = keyEvent(key);
      return Match::Complete;
    case Match::Partial:
      if (!final) return Match::Partial;
      break;
    case Match::None: break;
  }
  length = 1;
  if (text[1] == kEsc) {
    // Esc and a key: the key with Alt (terminals send Alt+key as Esc and the key's sequence).
    switch (matchKey(text.substr(1), length, key)) {
      case Match::Complete:
        event = keyEvent(withAlt(key));
        ++length;
        return Match::Complete;
      case Match::Partial:
        if (!final) return Match::Partial;
        break;
      case Match::None: break;
    }
    length = 2;  // Esc twice (decode sends it twice)
    return Match::Complete;
  }
  if (text[1] == '[' || text[1] == 'O') {
    // A CSI or SS3 the terminal's description does not name: dropped rather than typed as
    // Alt+[ and text. CSI: parameter and intermediate bytes (0x20-0x3F), then one final byte
    // (0x40-0x7E); SS3: just the final byte. Esc [ or Esc O alone is Alt+[ or Alt+O.
    if (text.size() == 2) {
      if (!final) return Match::Partial;
      event = keyEvent(withAlt(keyForCharacter(static_cast<char32_t>(text[1]))));
      length = 2;
      return Match::Complete;
    }
    size_t end = 2;
    if (text[1] == '[')
      while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x3F) ++end;
    if (end == text.size() && !final) return Match::Partial;
    const bool finalByte = end < text.size() && text[end] >= 0x40 && text[end] <= 0x7E;
    length = finalByte ? end + 1 : end;  // a byte that cannot end it is kept
    event = InputEvent{};
    event.kind = InputKind::Key;  // no key: nothing is sent on
    return Match::Complete;
  }
  char32_t ch = 0;
  size_t characterLength = 0;
  const Match character = matchCharacter(text.substr(1), characterLength, ch);
  if (character == Match::Partial && !final) return Match::Partial;
  if (character == Match::Complete) {  // Alt+character: Esc and the character
    event = keyEvent(withAlt(keyForCharacter(ch)));
    length = 1 + characterLength;
  }
  return Match::Complete;  // otherwise Esc alone; what follows is decoded on its own
}

KeyDecoder::Match KeyDecoder::matchKey(std::string_view text, size_t& length, KeyInput& key) {
  size_t longest = 0;
  bool longerMayCome = false;
  for (const auto& [sequence, sequenceKey] : sequences_) {
    if (text.substr(0, sequence.size()) == sequence) {
      if (sequence.size() > longest) {
        longest = sequence.size();
        key = sequenceKey;
      }
    } else if (sequence.size() > text.size() &&
               std::string_view(sequence).substr(0, text.size()) == text) {
      longerMayCome = true;
    }
  }
  if (longerMayCome) return Match::Partial;
  // A CSI or SS3 that none names may be one of the further sequences: they are read, once.
  if (longest == 0 && more_ && text.size() > 1 && (text[1] == '[' || text[1] == 'O')) {
    addSequences(more_());
    more_ = nullptr;
    return matchKey(text, length, key);
  }
  if (longest == 0) return Match::None;
  length = longest;
  return Match::Complete;
}

KeyDecoder::Match KeyDecoder::matchMouse(std::string_view text, size_t& length,
                                         InputEvent& event) const {
  if (text.size() >= 2 && text[1] != '[') return Match::None;
  if (text.size() < 3) return Match::Partial;
  int bits = 0, column = 0, row = 0;
  bool release = false;
  if (mouse_ == MouseFormat::Sgr) {
    if (text[2] != '<') return Match::None;
    int values[3] = {0, 0, 0};
    size_t at = 3;
    for (int index = 0; index < 3; ++index) {
      size_t digits = 0;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (values[index] < 100000) values[index] = values[index] * 10 + (text[at] - '0');
        ++at;
        ++digits;
      }
      if (at == text.size()) return Match::Partial;
      const char separator = index < 2 ? ';' : 'M';
      if (digits == 0 || (text[at] != separator && (index < 2 || text[at] != 'm')))
        return Match::None;
      release = text[at] == 'm';
      ++at;
    }
    length = at;
    bits = values[0];
    column = values[1] - 1;
    row = values[2] - 1;
  } else {
    if (text[2] != 'M') return Match::None;
    if (text.size() < 6) return Match::Partial;
    bits = static_cast<unsigned char>(text[3]) - 32;
    column = static_cast<unsigned char>(text[4]) - 33;
    row = static_cast<unsigned char>(text[5]) - 33;
    release = (bits & 3) == 3;
    length = 6;
  }
  event = InputEvent{};
  event.kind = InputKind::Key;  // no key, unless a button the window system uses
  if ((bits & (32 | 64)) != 0 || bits < 0) return Match::Complete;  // a move, the wheel
  // PM's button 2 is the right button (the terminal's third); the middle one is button 3.
  static constexpr int kButtons[] = {1, 3, 2};
  int button = (bits & 3) == 3 ? pressedButton_ : kButtons[bits & 3];
  if (!release) pressedButton_ = button;
  event.kind = InputKind::Mouse;
  event.mouse.column = column < 0 ? 0 : column;
  event.mouse.row = row < 0 ? 0 : row;
  event.mouse.button = button;
  event.mouse.action = release ? MouseAction::Up : MouseAction::Down;
  return Match::Complete;
}

KeyDecoder::Match KeyDecoder::matchCharacter(std::string_view text, size_t& length,
                                             char32_t& ch) const {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    length = 1;
    ch = lead;
    return Match::Complete;
  }
  if (!utf8_) {  // a single byte of the locale's character set
    const wint_t wide = btowc(lead);
    if (wide == WEOF) return Match::None;
    length = 1;
    ch = static_cast<char32_t>(wide);
    return Match::Complete;
  }
  size_t needed = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 4;
    value = lead & 0x07;
  } else {
    return Match::None;
  }
  for (size_t i = 1; i < needed; ++i) {
    if (i >= text.size()) return Match::Partial;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!isContinuation(byte)) return Match::None;
    value = (value << 6) | (byte & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[needed] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
    return Match::None;
  length = needed;
  ch = value;
  return Match::Complete;
}

}  // namespace pm::terminal
