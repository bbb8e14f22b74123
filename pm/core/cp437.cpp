// cp437.cpp: the glyphs of code page 437 (control bytes included, so every byte is visible)
// and the way back, and the width and letter of "~" mnemonic texts.
#include <cctype>

#include "pm/core/painter.h"

namespace {

// 0x00-0x1F show their CP437 symbols (0x00 as a blank), 0x7F is the house, 0x80-0xFF the
// upper half.
// clang-format off
constexpr char32_t kLow[32] = {
    U' ',    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►',    U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
// clang-format on
// clang-format off
constexpr char32_t kHigh[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};
// clang-format on

}  // namespace

namespace pm {

char32_t cp437ToUnicode(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return U'⌂';
  return kHigh[byte - 0x80];
}

int unicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  if (ch == 0) return 0;
  for (int b = 0x80; b <= 0xFF; ++b)
    if (kHigh[b - 0x80] == ch) return b;
  if (ch == U'⌂') return 0x7F;
  // Control characters stand for themselves (Tab, Enter, Backspace, Esc typed as characters).
  if (ch < 0x20) return static_cast<int>(ch);
  for (int b = 1; b < 0x20; ++b)
    if (kLow[b] == ch) return b;
  return -1;
}

int mnemonicTextWidth(std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~') {
      if (i + 1 < text.size() && text[i + 1] == '~') {
        ++width;
        ++i;
      }
      continue;
    }
    ++width;
  }
  return width;
}

char mnemonicOf(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    if (text[i + 1] == '~') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace pm
