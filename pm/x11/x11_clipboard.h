// x11_clipboard.h: the X CLIPBOARD selection. A copy owns it and answers other clients'
// requests (TARGETS, UTF8_STRING, STRING, TEXT); a paste takes our own text when we own it and
// otherwise asks the owner for UTF8_STRING (or STRING) and waits briefly for the answer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pm/x11/x11_display.h"

namespace pm::x11 {

class Clipboard {
 public:
  explicit Clipboard(Display& display) : display_(display) {}
  // The window that owns the selection and receives the answers: made at once, never mapped.
  void start();
  void copy(std::string_view utf8);
  // Asks the owner and waits up to a moment; events that arrive meanwhile go to `other`.
  std::string paste(const std::function<void(xcb_generic_event_t*)>& other);
  // True when the event was the clipboard's (a request, a clear).
  bool handleEvent(const xcb_generic_event_t* event);

 private:
  void answer(const xcb_selection_request_event_t& request);

  Display& display_;
  xcb_window_t window_ = 0;
  std::string text_;  // UTF-8, what we offer while we own the selection
  bool owner_ = false;
};

// UTF-8 to ISO 8859-1 and back, for the STRING target; characters outside Latin-1 become '?'.
std::string latin1FromUtf8(std::string_view utf8);
std::string utf8FromLatin1(std::string_view latin1);

}  // namespace pm::x11
