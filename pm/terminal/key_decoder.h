// key_decoder.h: turns the bytes a terminal sends into keys, mouse reports and pastes. The
// backend reads standard input in bulk and feeds it here, so that a paste of thousands of
// characters costs a few reads. Keys are matched by the terminal description's sequences
// first, then by the common ECMA-48 and xterm forms (CSI and SS3 cursor, editing and function
// keys with xterm's modifiers, back-tab), so that a terminal that calls itself something else
// still works. Mouse reports come in xterm's SGR form (ESC [ < b ; x ; y M) or the older
// three-byte one (ESC [ M b x y); a bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) becomes one
// Paste event; a terminal's answer to a mode query (DECRQM) is kept for the backend.
// No curses here: the description's sequences come from the caller.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pm/backend/backend.h"

namespace pm::terminal {

// A terminal's answer to "is private mode n set": DECRPM's Ps (1 set, 2 reset, 3 permanently
// set, 4 permanently reset, 0 not known).
struct ModeReport {
  int mode = 0;
  int state = 0;
};

class KeyDecoder {
 public:
  using Sequences = std::vector<std::pair<std::string, KeyInput>>;
  KeyDecoder() = default;
  // sequences: what each key sends by the terminal's description (those that start with Esc
  // are matched); mouse: mouse reports are on; utf8: characters are UTF-8, otherwise single
  // bytes of the locale's character set.
  KeyDecoder(Sequences sequences, bool mouse, bool utf8);

  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // Decodes what it can into out (events without time stamps). Unless final, a sequence cut
  // short at the end (an Esc alone, half a UTF-8 character) is kept for the next feed; final
  // means nothing more came within the escape delay, so it is taken as what it is so far: a
  // lone Esc is the Esc key, Esc and a character Alt+character. A paste is kept until its end
  // comes, final or not.
  void decode(std::deque<InputEvent>& out, bool final);
  // Bytes wait for the rest of a key sequence (not of a paste): the caller gives them the
  // escape delay.
  bool holdsPartial() const { return !buffer_.empty() && !pasting_; }
  // A paste has begun and its end has not come yet.
  bool pasting() const { return pasting_; }
  // Ends a paste whose end marker was lost (the terminal went quiet in the middle of it): what
  // came of it is one Paste event, and what follows is keys again.
  void endPaste(std::deque<InputEvent>& out);
  // The mode reports decoded since the last call.
  std::vector<ModeReport> takeModeReports() { return std::exchange(modeReports_, {}); }

 private:
  enum class Match { Complete, Partial, None };
  Match matchEscape(std::string_view text, bool final, size_t& length, InputEvent& event);
  Match matchDescribed(std::string_view text, size_t& length, KeyInput& key) const;
  Match matchControlSequence(std::string_view text, bool final, size_t& length, InputEvent& event);
  Match matchMouse(std::string_view text, size_t& length, InputEvent& event);
  Match matchCharacter(std::string_view text, size_t& length, char32_t& ch) const;
  // Takes paste text from buffer_ from pos on; true when the paste ended there.
  bool takePaste(size_t& pos, std::deque<InputEvent>& out);
  void finishPaste(std::deque<InputEvent>& out);

  Sequences sequences_;
  bool mouse_ = false;
  bool utf8_ = true;
  int pressedButton_ = 1;  // the three-byte form's release does not say which button
  bool pasting_ = false;
  std::string pasted_;  // the paste's bytes so far
  std::string buffer_;
  std::vector<ModeReport> modeReports_;
};

}  // namespace pm::terminal
