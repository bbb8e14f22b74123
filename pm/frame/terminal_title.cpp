// terminal_title.cpp: the terminal's title follows the active frame's title. Titles are code
// page 437; the backend takes UTF-8.
#include <string>

#include "pm/backend/backend.h"
#include "pm/core/painter.h"
#include "pm/core/utf8.h"
#include "pm/frame/frame_state.h"

namespace pm::frame {

void showTitleOnTerminal(HWND frame) {
  Backend* backend = currentBackend();
  if (!backend) return;
  const LONG length = WinQueryWindowTextLength(frame);
  std::string cp437(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  cp437.resize(static_cast<size_t>(
      WinQueryWindowText(frame, static_cast<LONG>(cp437.size()), cp437.data())));
  std::string utf8;
  // Control bytes show as their glyphs, so a title can never reach the terminal as a
  // control sequence.
  for (unsigned char byte : cp437) appendUtf8(utf8, cp437ToUnicode(byte));
  backend->setTitle(utf8);
}

}  // namespace pm::frame
