// key_decoder.cpp: the decoding of what a terminal sends, from a buffer. What cannot be decoded
// (a byte that starts no character, a sequence that names no key) is dropped whole, and what
// follows it is decoded as usual.
#include "pm/terminal/key_decoder.h"

#include <algorithm>
#include <cwchar>

#include "pm/core/pm_core.h"
#include "pm/terminal/terminal_keys.h"

namespace pm::terminal {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A paste longer than this keeps its start: no entry field takes more (the text limit is a
// 16-bit count), and the memory a runaway paste holds stays bounded.
constexpr size_t kMaxPasteBytes = 262144;

InputEvent keyEvent(const KeyInput& key) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.key = key;
  return event;
}

// An event that carries nothing: a sequence decoded and dropped.
InputEvent nothing() {
  InputEvent event;
  event.kind = InputKind::Key;
  return event;
}

bool isNothing(const InputEvent& event) {
  return event.kind == InputKind::Key && event.key.vk == 0 && event.key.ch == 0;
}

KeyInput withAlt(KeyInput key) {
  key.alt = true;
  return key;
}

KeyInput virtualKey(uint16_t vk, bool shift = false) {
  KeyInput key;
  key.vk = vk;
  key.shift = shift;
  return key;
}

// xterm's modifier parameter: 1 + the bits 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken as Alt).
KeyInput modified(KeyInput key, int parameter) {
  if (parameter < 2) return key;
  const int bits = parameter - 1;
  key.shift = key.shift || (bits & 1) != 0;
  key.alt = (bits & (2 | 8)) != 0;
  key.ctrl = (bits & 4) != 0;
  return key;
}

// The key of a CSI or SS3 final byte that names one by itself (ECMA-48's cursor keys, xterm's
// Home, End, F1-F4 and keypad Enter); 0 for none.
uint16_t keyOfFinal(char final) {
  switch (final) {
    case 'A': return VK_UP;
    case 'B': return VK_DOWN;
    case 'C': return VK_RIGHT;
    case 'D': return VK_LEFT;
    case 'H': return VK_HOME;
    case 'F': return VK_END;
    case 'P': return VK_F1;
    case 'Q': return VK_F2;
    case 'R': return VK_F3;
    case 'S': return VK_F4;
    default: return 0;
  }
}

// The key of CSI n ~ (the VT220's editing and function keys, as xterm, the Linux console,
// rxvt, screen and tmux send them); 0 for none.
uint16_t keyOfTilde(int number) {
  switch (number) {
    case 1:
    case 7: return VK_HOME;
    case 2: return VK_INSERT;
    case 3: return VK_DELETE;
    case 4:
    case 8: return VK_END;
    case 5: return VK_PAGEUP;
    case 6: return VK_PAGEDOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<uint16_t>(VK_F1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<uint16_t>(VK_F6 + number - 17);
    case 23: return VK_F11;
    case 24: return VK_F12;
    default: return 0;
  }
}

// The application keypad's SS3 keys that type a character (ESC O p is 0 ... ESC O y is 9).
char32_t keypadCharacter(char final) {
  if (final >= 'p' && final <= 'y') return U'0' + static_cast<char32_t>(final - 'p');
  switch (final) {
    case 'j': return U'*';
    case 'k': return U'+';
    case 'l': return U',';
    case 'm': return U'-';
    case 'n': return U'.';
    case 'o': return U'/';
    case 'X': return U'=';
    default: return 0;
  }
}

// The numbers of a parameter string "1;5" (a missing one is 0); at most four are kept.
int parameters(std::string_view text, int (&values)[4]) {
  int count = 0;
  for (int& value : values) value = 0;
  if (text.empty()) return 0;
  count = 1;
  for (char c : text) {
    if (c == ';') {
      ++count;
    } else if (c >= '0' && c <= '9' && count <= 4) {
      int& value = values[count - 1];
      if (value < 100000) value = value * 10 + (c - '0');
    }
  }
  return count;
}

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

KeyDecoder::KeyDecoder(Sequences sequences, bool mouse, bool utf8) : mouse_(mouse), utf8_(utf8) {
  // Only sequences that start with Esc are told from typed characters.
  for (auto& entry : sequences)
    if (entry.first.size() > 1 && entry.first[0] == kEsc) sequences_.push_back(std::move(entry));
}

void KeyDecoder::decode(std::deque<InputEvent>& out, bool final) {
  size_t pos = 0;
  while (pos < buffer_.size()) {
    if (pasting_ && !takePaste(pos, out)) break;
    if (pos >= buffer_.size()) break;
    const std::string_view text = std::string_view(buffer_).substr(pos);
    const auto first = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (first == kEsc) {
      if (text.substr(0, kPasteStart.size()) == kPasteStart) {
        pasting_ = true;
        pasted_.clear();
        pos += kPasteStart.size();
        continue;
      }
      InputEvent event;
      const Match match = matchEscape(text, final, length, event);
      if (match == Match::Partial) break;
      if (!isNothing(event)) out.push_back(event);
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

bool KeyDecoder::takePaste(size_t& pos, std::deque<InputEvent>& out) {
  const std::string_view rest = std::string_view(buffer_).substr(pos);
  const size_t end = rest.find(kPasteEnd);
  size_t take = end;
  if (end == std::string_view::npos) {
    // Without its end, all is taken but what may be the start of the end marker.
    take = rest.size();
    for (size_t kept = std::min(rest.size(), kPasteEnd.size() - 1); kept > 0; --kept) {
      if (kPasteEnd.substr(0, kept) == rest.substr(rest.size() - kept)) {
        take = rest.size() - kept;
        break;
      }
    }
  }
  const size_t room = kMaxPasteBytes - std::min(kMaxPasteBytes, pasted_.size());
  pasted_.append(rest.substr(0, std::min(take, room)));
  pos += take;
  if (end == std::string_view::npos) return false;
  pos += kPasteEnd.size();
  finishPaste(out);
  return true;
}

// What the buffer still holds of a paste can only be the start of its lost end marker.
void KeyDecoder::endPaste(std::deque<InputEvent>& out) {
  if (!pasting_) return;
  buffer_.clear();
  finishPaste(out);
}

void KeyDecoder::finishPaste(std::deque<InputEvent>& out) {
  pasting_ = false;
  InputEvent event;
  event.kind = InputKind::Paste;
  std::string_view bytes = pasted_;
  while (!bytes.empty()) {
    size_t length = 1;
    char32_t ch = 0;
    if (matchCharacter(bytes, length, ch) == Match::Complete) {
      event.text.push_back(ch);
    } else {
      length = 1;  // a byte that makes no character, or half of one at the end: dropped
    }
    bytes.remove_prefix(std::min(length, bytes.size()));
  }
  pasted_.clear();
  out.push_back(std::move(event));
}

KeyDecoder::Match KeyDecoder::matchEscape(std::string_view text, bool final, size_t& length,
                                          InputEvent& event) {
  event = keyEvent(keyForCharacter(0x1B));
  length = 1;
  if (text.size() == 1) return final ? Match::Complete : Match::Partial;
  if (mouse_ && text[1] == '[') {
    const Match mouse = matchMouse(text, length, event);
    if (mouse == Match::Complete) return mouse;
    if (mouse == Match::Partial && !final) return mouse;
    event = keyEvent(keyForCharacter(0x1B));
    length = 1;
  }
  // The description's own sequences first: they hold what a terminal sends that is not of the
  // common forms (the Linux console's ESC [ [ A), and override them where they differ.
  KeyInput key;
  switch (matchDescribed(text, length, key)) {
    case Match::Complete: event = keyEvent(key); return Match::Complete;
    case Match::Partial:
      if (!final) return Match::Partial;
      break;
    case Match::None: break;
  }
  length = 1;
  if (text[1] == '[' || text[1] == 'O') return matchControlSequence(text, final, length, event);
  if (text[1] == kEsc) {
    // Esc and a key: the key with Alt (terminals send Alt+key as Esc and the key's sequence).
    if (text.size() == 2 && !final) return Match::Partial;
    size_t inner = 0;
    InputEvent innerEvent;
    // A third Esc makes the first two two Escs: the key after Alt is looked at one level deep
    // only, so that a run of Escs costs no deeper a call than one.
    const Match match = text.size() > 2 && text[2] != kEsc
                            ? matchEscape(text.substr(1), final, inner, innerEvent)
                            : Match::None;
    if (match == Match::Partial) return Match::Partial;
    if (match == Match::Complete && inner > 1 && innerEvent.kind == InputKind::Key &&
        !isNothing(innerEvent) && !innerEvent.key.alt) {
      event = keyEvent(withAlt(innerEvent.key));
      length = 1 + inner;
      return Match::Complete;
    }
    length = 2;  // Esc twice (decode sends it twice)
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

KeyDecoder::Match KeyDecoder::matchDescribed(std::string_view text, size_t& length,
                                             KeyInput& key) const {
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
  if (longest == 0) return Match::None;
  length = longest;
  return Match::Complete;
}

// ESC [ (CSI) or ESC O (SS3) that the description does not name. CSI: parameter bytes
// (0x30-0x3F), intermediate bytes (0x20-0x2F), one final byte (0x40-0x7E); SS3: an optional
// modifier digit (older xterms), then the final byte. A key of the common forms, a mode
// report, or nothing: the whole sequence is dropped. ESC [ or ESC O alone is Alt+[ or Alt+O.
KeyDecoder::Match KeyDecoder::matchControlSequence(std::string_view text, bool final,
                                                   size_t& length, InputEvent& event) {
  const bool csi = text[1] == '[';
  if (text.size() == 2) {
    if (!final) return Match::Partial;
    event = keyEvent(withAlt(keyForCharacter(static_cast<char32_t>(text[1]))));
    length = 2;
    return Match::Complete;
  }
  size_t end = 2;
  while (end < text.size() && text[end] >= 0x30 && text[end] <= 0x3F) ++end;
  const size_t parametersEnd = end;
  if (csi)
    while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F) ++end;
  if (end == text.size()) {
    if (!final) return Match::Partial;
    length = end;  // cut short for good: what came is dropped
    event = nothing();
    return Match::Complete;
  }
  const char last = text[end];
  if (last < 0x40 || last > 0x7E) {
    length = end;  // a byte that cannot end it is kept
    event = nothing();
    return Match::Complete;
  }
  length = end + 1;
  event = nothing();
  const std::string_view parameterText = text.substr(2, parametersEnd - 2);
  const std::string_view intermediates = text.substr(parametersEnd, end - parametersEnd);
  int values[4];
  const int count = parameters(parameterText, values);
  if (!csi) {  // SS3
    if (const uint16_t vk = keyOfFinal(last)) {
      event = keyEvent(modified(virtualKey(vk), values[0]));
    } else if (last == 'M') {
      event = keyEvent(modified(virtualKey(VK_ENTER), values[0]));
    } else if (const char32_t ch = keypadCharacter(last)) {
      event = keyEvent(keyForCharacter(ch));
    }
    return Match::Complete;
  }
  // A mode report: CSI ? mode ; state $ y.
  if (last == 'y' && intermediates == "$" && parameterText.substr(0, 1) == "?") {
    int report[4];
    if (parameters(parameterText.substr(1), report) == 2)
      modeReports_.push_back({report[0], report[1]});
    return Match::Complete;
  }
  if (!intermediates.empty() || parameterText.substr(0, 1) == "?" ||
      parameterText.substr(0, 1) == ">" || parameterText.substr(0, 1) == "<")
    return Match::Complete;
  if (last == 'Z') {
    event = keyEvent(modified(virtualKey(VK_BACKTAB, true), count >= 2 ? values[1] : 0));
  } else if (last == '~') {
    if (const uint16_t vk = keyOfTilde(values[0]))
      event = keyEvent(modified(virtualKey(vk), values[1]));
  } else if (last == '[' && count == 0) {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (end + 1 >= text.size()) {
      if (!final) return Match::Partial;
      return Match::Complete;
    }
    const char key = text[end + 1];
    if (key >= 'A' && key <= 'E') {
      length = end + 2;
      event = keyEvent(virtualKey(static_cast<uint16_t>(VK_F1 + (key - 'A'))));
    }
  } else if (const uint16_t vk = keyOfFinal(last)) {
    // F1-F4 as CSI only with modifiers (ESC [ 1 ; 2 P); ESC [ P alone is no key.
    if (last < 'P' || count >= 2)
      event = keyEvent(modified(virtualKey(vk), count >= 2 ? values[1] : 0));
  }
  return Match::Complete;
}

KeyDecoder::Match KeyDecoder::matchMouse(std::string_view text, size_t& length, InputEvent& event) {
  if (text.size() < 3) return Match::Partial;
  int bits = 0, column = 0, row = 0;
  bool release = false;
  if (text[2] == '<') {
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
  } else if (text[2] == 'M') {
    if (text.size() < 6) return Match::Partial;
    bits = static_cast<unsigned char>(text[3]) - 32;
    column = static_cast<unsigned char>(text[4]) - 33;
    row = static_cast<unsigned char>(text[5]) - 33;
    release = (bits & 3) == 3;
    length = 6;
  } else {
    return Match::None;
  }
  event = nothing();
  if ((bits & (32 | 64)) != 0 || bits < 0) return Match::Complete;  // a move, the wheel
  // PM's button 2 is the right button (the terminal's third); the middle one is button 3.
  static constexpr int kButtons[] = {1, 3, 2};
  const int button = (bits & 3) == 3 ? pressedButton_ : kButtons[bits & 3];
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
