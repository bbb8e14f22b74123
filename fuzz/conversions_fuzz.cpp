// conversions_fuzz.cpp: the decimal and integer conversions against a slow reading of the same
// grammar written here, and the formats against the C library's printf. The input is a
// zero-terminated text (the bytes up to the first zero), tried whole and cut to what the 12- and
// 7-byte profile texts hold.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <locale.h>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "profile/profile.h"

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithWord(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

// The grammar read by hand: the number becomes 0.DDDD x 10^E with D its significant digits, so
// that only a short, plain text in the C locale is left for strtod to round.
double referenceDecimal(const char* text) {
  while (isBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (!isDigit(*text) && *text != '.') {
    if (startsWithWord(text, "infinity") || startsWithWord(text, "inf"))
      return negative ? -HUGE_VAL : HUGE_VAL;
    if (startsWithWord(text, "nan")) {
      double nan = std::numeric_limits<double>::quiet_NaN();
      return negative ? -nan : nan;
    }
    return 0.0;
  }
  std::string digits;
  long long integerDigits = 0;
  while (isDigit(*text)) digits += *text++, ++integerDigits;
  if (*text == '.') {
    ++text;
    while (isDigit(*text)) digits += *text++;
  }
  if (digits.empty()) return 0.0;  // a lone point is no number
  long long exponent = 0;
  if (*text == 'e' || *text == 'E') {
    const char* p = text + 1;
    bool negativeExponent = false;
    if (*p == '+' || *p == '-') negativeExponent = *p++ == '-';
    if (isDigit(*p)) {
      while (isDigit(*p)) {
        exponent = exponent * 10 + (*p++ - '0');
        if (exponent > 1000000000) exponent = 1000000000;  // far past any binary64
      }
      if (negativeExponent) exponent = -exponent;
    }
  }
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return negative ? -0.0 : 0.0;
  long long scale = integerDigits - static_cast<long long>(first) + exponent;
  double magnitude;
  if (scale > 310) {
    magnitude = HUGE_VAL;  // at least 10^309
  } else if (scale < -330) {
    magnitude = 0.0;  // below half the smallest subnormal
  } else {
    std::string plain = "0." + digits.substr(first) + "e" + std::to_string(scale);
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    magnitude = strtod_l(plain.c_str(), nullptr, cLocale);
  }
  return negative ? -magnitude : magnitude;
}

SHORT referenceInteger(const char* text) {
  while (isBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint16_t value = 0;
  while (isDigit(*text))
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*text++ - '0'));
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<SHORT>(value);
}

// Equal bit for bit; two not-a-numbers are equal when their signs are (the payload is free).
bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  char text[64];
  snprintf(text, sizeof text, "%.17g (0x%016llx)", d, static_cast<unsigned long long>(u));
  return text;
}

void checkDecimal(const std::string& text) {
  double seen = ConvertDecimal(text.c_str());
  double expected = referenceDecimal(text.c_str());
  FUZZ_CHECK(sameDouble(seen, expected), "ConvertDecimal(\"%s\"): expected %s, saw %s",
             text.c_str(), bits(expected).c_str(), bits(seen).c_str());
}

void checkInteger(const std::string& text) {
  SHORT seen = ConvertInteger(text.c_str());
  SHORT expected = referenceInteger(text.c_str());
  FUZZ_CHECK(seen == expected, "ConvertInteger(\"%s\"): expected %d, saw %d", text.c_str(),
             expected, seen);
}

// A value formatted into a 12-byte text: printf's "%.Nf" where that fits, otherwise a shorter
// form that reads back within a few units of its last digit.
void checkFormat(double value, int decimals) {
  char text[CB_DECIMALTEXT + 4];
  std::memset(text, 'X', sizeof text);
  FormatFixed(text, CB_DECIMALTEXT, value, decimals);
  FUZZ_CHECK(std::memchr(text, 0, CB_DECIMALTEXT) != nullptr,
             "FormatFixed(%s, %d): expected a text ended within %d bytes", bits(value).c_str(),
             decimals, CB_DECIMALTEXT);
  FUZZ_CHECK(std::memcmp(text + CB_DECIMALTEXT, "XXXX", 4) == 0,
             "FormatFixed(%s, %d): wrote past its %d bytes", bits(value).c_str(), decimals,
             CB_DECIMALTEXT);
  const std::string expected = fuzz::printfFixed(value, decimals);
  if (expected.size() < CB_DECIMALTEXT) {
    FUZZ_CHECK(expected == text, "FormatFixed(%s, %d): expected \"%s\", saw \"%s\"",
               bits(value).c_str(), decimals, expected.c_str(), text);
    return;
  }
  double back = referenceDecimal(text);
  FUZZ_CHECK(text[0] != 0 && std::fabs(back - value) <= 1e-4 * std::fabs(value),
             "FormatFixed(%s, %d): expected a text that reads back near the value, saw \"%s\" "
             "(reads %s)",
             bits(value).c_str(), decimals, text, bits(back).c_str());
}

void checkIntegerFormat(SHORT value) {
  char text[CB_INTEGERTEXT + 4];
  std::memset(text, 'X', sizeof text);
  FormatInteger(text, CB_INTEGERTEXT, value);
  char expected[16];
  snprintf(expected, sizeof expected, "%d", value);
  FUZZ_CHECK(std::memcmp(text + CB_INTEGERTEXT, "XXXX", 4) == 0 && std::strcmp(text, expected) == 0,
             "FormatInteger(%d): expected \"%s\", saw \"%.*s\"", value, expected, CB_INTEGERTEXT,
             text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setInput(data, size);
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string text(bytes, strnlen(bytes, size));
  std::string decimalText = text.substr(0, CB_DECIMALTEXT - 1);
  std::string integerText = text.substr(0, CB_INTEGERTEXT - 1);

  checkDecimal(text);
  checkDecimal(decimalText);
  checkInteger(text);
  checkInteger(integerText);

  double value = ConvertDecimal(decimalText.c_str());
  checkFormat(value, 2);
  checkFormat(value, 4);
  checkIntegerFormat(ConvertInteger(integerText.c_str()));
  // The rest of the input, read as raw binary64 bits, reaches values no short text spells.
  if (size >= 8) {
    double raw;
    std::memcpy(&raw, data + size - 8, sizeof raw);
    checkFormat(raw, 2);
    checkFormat(raw, 4);
  }
  return 0;
}
