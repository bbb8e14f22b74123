// conversion.cpp: the decimal and integer conversions (text to value) and the fixed-point and
// integer formats (value to text) of the profile texts. No locale is consulted anywhere: the
// grammar is scanned here, std::from_chars and std::to_chars do the correctly rounded work.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "profile/profile.h"

namespace {

// White space as the C locale knows it.
bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch; }

// Whether pszText starts with pszWord, letters in any case.
bool StartsWithWord(const char* pszText, const char* pszWord) {
  for (; *pszWord; ++pszText, ++pszWord)
    if (UpperAscii(*pszText) != *pszWord) return false;
  return true;
}

// Exponent values past this cannot matter: every nonzero digit string times 10 to this power
// is out of binary64 range either way. Keeps the scan free of integer overflow.
constexpr long lExponentCap = 100000;

// Decimal exponent of the leading nonzero digit of an out-of-range number, enough to tell an
// overflow (positive) from an underflow. pchFirst..pchLast is the number without its sign.
long LeadingDecimalExponent(const char* pchFirst, const char* pchLast) {
  long lPosition = 0;  // digits before the point, counted from the first nonzero one
  bool fSeenNonzero = false;
  bool fInFraction = false;
  const char* pch = pchFirst;
  for (; pch < pchLast && (IsDigit(*pch) || *pch == '.'); ++pch) {
    if (*pch == '.') {
      fInFraction = true;
    } else if (!fInFraction) {
      if (fSeenNonzero || *pch != '0') {
        fSeenNonzero = true;
        if (lPosition < lExponentCap) ++lPosition;
      }
    } else if (!fSeenNonzero) {
      if (*pch != '0') fSeenNonzero = true;
      else if (lPosition > -lExponentCap) --lPosition;
    }
  }
  long lExponent = 0;
  if (pch < pchLast) {  // at 'e' or 'E'
    ++pch;
    bool fNegative = false;
    if (*pch == '+' || *pch == '-') fNegative = (*pch++ == '-');
    for (; pch < pchLast; ++pch)
      if (lExponent < lExponentCap) lExponent = lExponent * 10 + (*pch - '0');
    if (fNegative) lExponent = -lExponent;
  }
  return lPosition + lExponent;
}

// Copies the text into the buffer with a terminator if it fits, else stores "".
void StoreText(char* pszText, size_t cbText, const char* pchForm, size_t cchForm) {
  if (cbText == 0) return;
  if (cchForm >= cbText) cchForm = 0;
  std::memcpy(pszText, pchForm, cchForm);
  pszText[cchForm] = '\0';
}

// Exponent form of d with cDigits digits after the point, or the shortest form that reads
// back exactly when cDigits is negative, with a compact exponent ("e15", "e-7": no plus sign,
// no leading zeros). Returns its length; achForm must hold 32 bytes.
size_t FormatExponent(char* achForm, double d, int cDigits) {
  char achRaw[40];
  std::to_chars_result result =
      cDigits < 0 ? std::to_chars(achRaw, achRaw + sizeof achRaw, d, std::chars_format::scientific)
                  : std::to_chars(achRaw, achRaw + sizeof achRaw, d, std::chars_format::scientific,
                                  cDigits);
  const char* pchE = static_cast<const char*>(std::memchr(achRaw, 'e', result.ptr - achRaw));
  size_t cchMantissa = pchE - achRaw;
  std::memcpy(achForm, achRaw, cchMantissa);
  size_t cch = cchMantissa;
  achForm[cch++] = 'e';
  const char* pch = pchE + 1;
  if (*pch == '-') achForm[cch++] = '-';
  if (*pch == '+' || *pch == '-') ++pch;
  while (pch + 1 < result.ptr && *pch == '0') ++pch;
  while (pch < result.ptr) achForm[cch++] = *pch++;
  return cch;
}

// Exponent form of d cut, not rounded, to at most cchMax characters; its length, or
// cchMax + 1 when even one digit does not fit.
size_t TruncatedExponent(char* achForm, double d, size_t cchMax) {
  char achExact[32];
  size_t cchExact = FormatExponent(achExact, d, std::numeric_limits<double>::max_digits10 - 1);
  const char* pchE = static_cast<const char*>(std::memchr(achExact, 'e', cchExact));
  size_t cchMantissa = pchE - achExact;
  size_t cchExponent = cchExact - cchMantissa;
  size_t cchSign = achExact[0] == '-' ? 1 : 0;
  if (cchSign + 1 + cchExponent > cchMax) return cchMax + 1;
  size_t cchKeep = std::min(cchMantissa, cchMax - cchExponent);
  if (cchKeep == cchSign + 2) cchKeep = cchSign + 1;  // no point without a digit after it
  std::memcpy(achForm, achExact, cchKeep);
  std::memcpy(achForm + cchKeep, pchE, cchExponent);
  return cchKeep + cchExponent;
}

}  // namespace

double ConvertDecimal(const char* pszText) {
  const char* pch = pszText;
  while (IsBlank(*pch)) ++pch;
  bool fNegative = false;
  if (*pch == '+' || *pch == '-') fNegative = (*pch++ == '-');

  if (!IsDigit(*pch) && *pch != '.') {
    // The longer word first: "INFINITY" must not stop at "INF".
    if (StartsWithWord(pch, "INFINITY") || StartsWithWord(pch, "INF"))
      return fNegative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
    if (StartsWithWord(pch, "NAN"))
      return fNegative ? -std::numeric_limits<double>::quiet_NaN()
                       : std::numeric_limits<double>::quiet_NaN();
    return 0.0;
  }

  // The longest leading decimal number: digits, point, fraction, then an exponent only when
  // digits follow the e and its sign.
  const char* pchNumber = pch;
  size_t cDigits = 0;
  for (; IsDigit(*pch); ++pch) ++cDigits;
  if (*pch == '.')
    for (++pch; IsDigit(*pch); ++pch) ++cDigits;
  if (cDigits == 0) return 0.0;  // a lone point
  if (*pch == 'e' || *pch == 'E') {
    const char* pchExponent = pch + 1;
    if (*pchExponent == '+' || *pchExponent == '-') ++pchExponent;
    if (IsDigit(*pchExponent)) {
      for (pch = pchExponent; IsDigit(*pch); ++pch) {}
    }
  }

  // The span holds no sign and no hexadecimal or word form, so from_chars reads exactly it.
  double d = 0.0;
  std::from_chars_result result = std::from_chars(pchNumber, pch, d, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    d = LeadingDecimalExponent(pchNumber, pch) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return fNegative ? -d : d;
}

SHORT ConvertInteger(const char* pszText) {
  const char* pch = pszText;
  while (IsBlank(*pch)) ++pch;
  bool fNegative = false;
  if (*pch == '+' || *pch == '-') fNegative = (*pch++ == '-');
  // Modulo 2^16 throughout: unsigned arithmetic cannot overflow, however many digits follow.
  uint16_t usValue = 0;
  for (; IsDigit(*pch); ++pch) usValue = uint16_t(usValue * 10u + unsigned(*pch - '0'));
  if (fNegative) usValue = uint16_t(0u - usValue);
  return SHORT(usValue);  // two's complement: the low 16 bits as a signed value
}

void FormatFixed(char* pszText, size_t cbText, double d, int cDecimals) {
  if (std::isinf(d) || std::isnan(d)) {
    // to_chars would write "inf"; the profile texts spell the word out.
    const char* pszWord = std::isinf(d) ? "infinity" : "nan";
    char achForm[16];
    size_t cch = 0;
    if (std::signbit(d)) achForm[cch++] = '-';
    size_t cchWord = std::strlen(pszWord);
    std::memcpy(achForm + cch, pszWord, cchWord);
    StoreText(pszText, cbText, achForm, cch + cchWord);
    return;
  }

  // A fixed form longer than the text allows loses decimals first: with the same number of
  // characters it keeps more significant digits than any exponent form would.
  char achForm[400];  // the longest fixed form of a binary64 has 309 digits before the point
  for (int c = cDecimals; c >= 0; --c) {
    std::to_chars_result result =
        std::to_chars(achForm, achForm + sizeof achForm, d, std::chars_format::fixed, c);
    size_t cch = result.ptr - achForm;
    if (result.ec == std::errc() && cch < cbText) {
      StoreText(pszText, cbText, achForm, cch);
      return;
    }
  }
  // Then the exponent form: the shortest exact one ("1e300"), else as many significant
  // digits as fit.
  size_t cch = FormatExponent(achForm, d, -1);
  for (int c = std::numeric_limits<double>::max_digits10 - 1; cch >= cbText && c >= 0; --c)
    cch = FormatExponent(achForm, d, c);
  if (cch < cbText) {
    // Next to the largest binary64 a rounded-up form ("1.7977e308") would read back as an
    // infinity: cut the exact digits instead, which stays below the value.
    achForm[cch] = '\0';
    if (std::isinf(ConvertDecimal(achForm))) cch = TruncatedExponent(achForm, d, cbText - 1);
  }
  StoreText(pszText, cbText, achForm, cch < cbText ? cch : 0);
}

void FormatFixed2(char* pszText, size_t cbText, double d) { FormatFixed(pszText, cbText, d, 2); }

void FormatFixed4(char* pszText, size_t cbText, double d) { FormatFixed(pszText, cbText, d, 4); }

void FormatInteger(char* pszText, size_t cbText, SHORT s) {
  char achForm[8];
  std::to_chars_result result = std::to_chars(achForm, achForm + sizeof achForm, int(s));
  StoreText(pszText, cbText, achForm, result.ptr - achForm);
}
