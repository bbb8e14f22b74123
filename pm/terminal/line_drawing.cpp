// line_drawing.cpp: which terminals draw lines through DEC line drawing, and with which bytes.
// In a UTF-8 locale a terminal may ignore the character set switch, and then "lqqk" shows as
// letters: the Linux console does (its UTF-8 decoder bypasses the G0/G1 tables), and so does
// GNU screen, whose descriptions (screen*) say so with ncurses' U8 capability. xterm shows the
// set in UTF-8 as elsewhere (unless its description says otherwise); tmux keeps the set of
// every cell itself and draws it on the outer terminal, in UTF-8 or not, although its
// descriptions carry screen's U8. Any other name keeps the UTF-8 lines: a wrong guess there
// would draw letters for every border, while the right one only saves bytes. A terminal can
// still claim a family it does not follow (PuTTY calls itself xterm and by default ignores the
// set in UTF-8): ncurses' own NCURSES_NO_UTF8_ACS, set to a number other than 0, keeps the
// lines UTF-8 here as it does in curses programs.
#include "pm/terminal/line_drawing.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "pm/terminal/terminal_info.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>
#undef lines  // term.h's names for two capabilities, not ours
#undef columns

namespace pm::terminal {
namespace {

// The box glyphs the window system draws and the VT100 character that draws each.
constexpr char32_t kGlyphs[] = {U'─', U'│', U'┌', U'┐', U'└', U'┘', U'├', U'┤', U'┬', U'┴', U'┼'};
constexpr char kVt100[] = {'q', 'x', 'l', 'k', 'm', 'j', 't', 'u', 'w', 'v', 'n'};
static_assert(sizeof kGlyphs / sizeof kGlyphs[0] == sizeof kVt100);
static_assert(sizeof kVt100 == sizeof LineDrawing{}.bytes);

bool knownToShowTheSet(std::string_view term) {
  if (term.substr(0, 4) == "tmux") return true;
  const bool ignoredInUtf8 = tigetnum("U8") > 0;
  return !ignoredInUtf8 && (term.substr(0, 5) == "xterm" || term.substr(0, 6) == "screen");
}

}  // namespace

char LineDrawing::byteFor(char32_t ch) const {
  if (ch < 0x2500 || ch > 0x253C) return 0;
  for (size_t i = 0; i < sizeof kVt100; ++i) {
    if (kGlyphs[i] == ch) return bytes[i];
  }
  return 0;
}

LineDrawing lineDrawingOf(const char* term, bool utf8) {
  LineDrawing drawing;
  if (!utf8 || term == nullptr || !knownToShowTheSet(term)) return drawing;
  const char* refused = std::getenv("NCURSES_NO_UTF8_ACS");
  if (refused != nullptr && std::atoi(refused) != 0) return drawing;
  drawing.enter = capabilityBytes("smacs");
  drawing.exit = capabilityBytes("rmacs");
  drawing.enable = capabilityBytes("enacs");
  const std::string pairs = capabilityBytes("acsc");  // VT100 character, the terminal's own
  if (drawing.enter.empty() || drawing.exit.empty()) return drawing;
  int mapped = 0;
  for (size_t i = 0; i < sizeof kVt100; ++i) {
    for (size_t p = 0; p + 1 < pairs.size(); p += 2) {
      if (pairs[p] == kVt100[i] &&
          !LineDrawing::showsAsItself(static_cast<unsigned char>(pairs[p + 1])) &&
          static_cast<unsigned char>(pairs[p + 1]) < 0x7F) {
        drawing.bytes[i] = pairs[p + 1];
        ++mapped;
        break;
      }
    }
  }
  drawing.usable = mapped > 0;
  return drawing;
}

}  // namespace pm::terminal
