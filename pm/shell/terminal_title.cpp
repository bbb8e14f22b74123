// terminal_title.cpp: the terminal's title follows the active frame's title. Titles are code
// page 437; the backend takes UTF-8.
#include <string>

#include "pm/backend/backend.h"
#include "pm/core/painter.h"
#include "pm/shell/shell.h"

namespace pm::shell {
namespace {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

void showTitleOnTerminal(HWND frame) {
  Backend* backend = currentBackend();
  if (!backend) return;
  const LONG length = WinQueryWindowTextLength(frame);
  std::string cp437(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  cp437.resize(static_cast<size_t>(WinQueryWindowText(frame, static_cast<LONG>(cp437.size()), cp437.data())));
  std::string utf8;
  // Control bytes show as their glyphs, so a title can never reach the terminal as a
  // control sequence.
  for (unsigned char byte : cp437) appendUtf8(utf8, cp437ToUnicode(byte));
  backend->setTitle(utf8);
}

}  // namespace pm::shell
