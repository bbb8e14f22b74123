// key_decoder.h: turns the bytes a terminal sends into keys and mouse reports. The backend
// reads standard input in bulk and feeds it here, so that a paste of thousands of characters
// costs a few reads rather than two system calls a character. The key sequences are the
// terminal description's (KeyMap::sequences); mouse reports are xterm's, in the SGR form
// (ESC [ < b ; x ; y M) or the older three-byte one (ESC [ M b x y).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pm/backend/backend.h"

namespace pm::terminal {

enum class MouseFormat : uint8_t { None, Sgr, ThreeBytes };

class KeyDecoder {
 public:
  KeyDecoder() = default;
  // sequences: what each key sends (those starting with Esc are matched); utf8: characters
  // are UTF-8, otherwise single bytes of the locale's character set.
  using Sequences = std::vector<std::pair<std::string, KeyInput>>;
  // more: further sequences, asked for once, when an Esc sequence comes that none names.
  KeyDecoder(Sequences sequences, MouseFormat mouse, bool utf8,
             std::function<Sequences()> more = nullptr);

  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // Decodes what it can into out (events without time stamps). Unless final, a sequence cut
  // short at the end (an Esc alone, half a UTF-8 character) is kept for the next feed; final
  // means nothing more came within the escape delay, so it is taken as what it is so far: a
  // lone Esc is the Esc key, Esc and a character Alt+character.
  void decode(std::deque<InputEvent>& out, bool final);
  // Bytes wait for the rest of a sequence.
  bool holdsPartial() const { return !buffer_.empty(); }

 private:
  enum class Match { Complete, Partial, None };
  // At the start of text: a whole sequence (length, event), part of one, or none.
  Match matchEscape(std::string_view text, bool final, size_t& length, InputEvent& event);
  Match matchKey(std::string_view text, size_t& length, KeyInput& key);
  Match matchMouse(std::string_view text, size_t& length, InputEvent& event) const;
  // A character (UTF-8 or the locale's), or Partial when it is cut short; None for a byte
  // that starts no character (dropped).
  Match matchCharacter(std::string_view text, size_t& length, char32_t& ch) const;

  void addSequences(Sequences sequences);

  Sequences sequences_;
  std::function<Sequences()> more_;
  MouseFormat mouse_ = MouseFormat::None;
  bool utf8_ = true;
  mutable int pressedButton_ = 1;  // the three-byte form's release does not say which button
  std::string buffer_;
};

}  // namespace pm::terminal
