// glyph_filter.cpp: the printable check and the ASCII stand-ins for terminals that are not
// UTF-8. The table covers the glyphs of code page 437, which is all the window system draws.
#include "pm/terminal/glyph_filter.h"

#include <wchar.h>
#include <algorithm>
#include <iterator>
#include <utility>

#include "pm/core/utf8.h"

namespace pm::terminal {
namespace {

// Sorted by code point; anything not listed (and not box drawing or a block) shows as '?'.
constexpr std::pair<char32_t, char> kStandIns[] = {
    {0x00A0, ' '}, {0x00A1, '!'}, {0x00A2, 'c'}, {0x00A3, 'L'}, {0x00A5, 'Y'}, {0x00A7, 'S'},
    {0x00AA, 'a'}, {0x00AB, '<'}, {0x00AC, '-'}, {0x00B0, 'o'}, {0x00B1, '+'}, {0x00B2, '2'},
    {0x00B5, 'u'}, {0x00B6, 'P'}, {0x00B7, '.'}, {0x00BA, 'o'}, {0x00BB, '>'}, {0x00BF, '?'},
    {0x00C4, 'A'}, {0x00C5, 'A'}, {0x00C6, 'A'}, {0x00C7, 'C'}, {0x00C9, 'E'}, {0x00D1, 'N'},
    {0x00D6, 'O'}, {0x00DC, 'U'}, {0x00DF, 's'}, {0x00E0, 'a'}, {0x00E1, 'a'}, {0x00E2, 'a'},
    {0x00E4, 'a'}, {0x00E5, 'a'}, {0x00E6, 'a'}, {0x00E7, 'c'}, {0x00E8, 'e'}, {0x00E9, 'e'},
    {0x00EA, 'e'}, {0x00EB, 'e'}, {0x00EC, 'i'}, {0x00ED, 'i'}, {0x00EE, 'i'}, {0x00EF, 'i'},
    {0x00F1, 'n'}, {0x00F2, 'o'}, {0x00F3, 'o'}, {0x00F4, 'o'}, {0x00F6, 'o'}, {0x00F7, '/'},
    {0x00F9, 'u'}, {0x00FA, 'u'}, {0x00FB, 'u'}, {0x00FC, 'u'}, {0x00FF, 'y'}, {0x0192, 'f'},
    {0x0393, 'G'}, {0x0398, 'O'}, {0x03A3, 'S'}, {0x03A6, 'O'}, {0x03A9, 'O'}, {0x03B1, 'a'},
    {0x03B4, 'd'}, {0x03B5, 'e'}, {0x03C0, 'p'}, {0x03C3, 's'}, {0x03C4, 't'}, {0x03C6, 'o'},
    {0x2022, '*'}, {0x203C, '!'}, {0x207F, 'n'}, {0x20A7, 'P'}, {0x2190, '<'}, {0x2191, '^'},
    {0x2192, '>'}, {0x2193, 'v'}, {0x2194, '-'}, {0x2195, '|'}, {0x21A8, '|'}, {0x2219, '.'},
    {0x221A, 'v'}, {0x221E, '8'}, {0x221F, '+'}, {0x2229, 'n'}, {0x2248, '~'}, {0x2261, '='},
    {0x2264, '<'}, {0x2265, '>'}, {0x2302, '^'}, {0x2310, '-'}, {0x2320, '|'}, {0x2321, '|'},
    {0x25A0, '#'}, {0x25AC, '-'}, {0x25B2, '^'}, {0x25BA, '>'}, {0x25BC, 'v'}, {0x25C4, '<'},
    {0x25CB, 'o'}, {0x25D8, '#'}, {0x25D9, '#'}, {0x263C, '*'}, {0x2713, 'x'},
};

static_assert(std::is_sorted(std::begin(kStandIns), std::end(kStandIns)),
              "kStandIns must stay sorted");

// Box drawing (U+2500-U+257F): horizontal lines as '-', vertical ones as '|', every corner,
// junction and diagonal as '+'.
char boxStandIn(char32_t ch) {
  switch (ch) {
    case 0x2500:
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2550:
    case 0x2574:
    case 0x2576:
    case 0x2578:
    case 0x257A:
    case 0x257C:
    case 0x257E: return '-';
    case 0x2502:
    case 0x2503:
    case 0x2506:
    case 0x2507:
    case 0x250A:
    case 0x250B:
    case 0x254E:
    case 0x254F:
    case 0x2551:
    case 0x2575:
    case 0x2577:
    case 0x2579:
    case 0x257B:
    case 0x257D:
    case 0x257F: return '|';
    default: return '+';
  }
}

}  // namespace

bool isControlOrInvalid(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF;
}

char asciiStandIn(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  if (ch >= 0x2500 && ch <= 0x257F) return boxStandIn(ch);
  if (ch >= 0x2580 && ch <= 0x259F) return '#';  // blocks and shades
  const auto* found =
      std::lower_bound(std::begin(kStandIns), std::end(kStandIns), ch,
                       [](const auto& entry, char32_t key) { return entry.first < key; });
  return found != std::end(kStandIns) && found->first == ch ? found->second : '?';
}

char32_t displayGlyph(char32_t ch, bool utf8Terminal) {
  if (!utf8Terminal) return static_cast<unsigned char>(asciiStandIn(ch));
  if (ch >= 0x20 && ch < 0x7F) return ch;
  // A zero-width, double-width or unassigned character would shift the rest of the row.
  if (isControlOrInvalid(ch) || ch == 0xFFFE || ch == 0xFFFF) return U'?';
  return ::wcwidth(static_cast<wchar_t>(ch)) == 1 ? ch : U'?';
}

std::string printableText(std::string_view utf8, bool utf8Terminal, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t ch = nextUtf8(utf8, i);
    if (isControlOrInvalid(ch) || ch == 0xFFFE || ch == 0xFFFF) continue;
    std::string one;
    if (utf8Terminal) {
      appendUtf8(one, ch);
    } else {
      one = asciiStandIn(ch);
    }
    if (out.size() + one.size() > maxBytes) break;
    out += one;
  }
  return out;
}

}  // namespace pm::terminal
