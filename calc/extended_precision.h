// extended_precision.h: the arithmetic the figures are computed in. Intermediates are long
// double, which must be the x87 format with a 64-bit significand: every figure is fixed to the
// last bit of binary64 after such intermediates, and another long double gives other bits.
#pragma once

#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must have a 64-bit significand (x87 extended precision): the "
              "withholding and summary figures are only right to the last bit with it");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");

// A binary64 operand widened to the extended format a formula runs in.
inline long double Widen(double d) { return d; }

// A formula's extended result rounded to nearest binary64, where a figure is stored. Past the
// range of binary64 that is an infinity of its sign. An undefined result (an infinity times 0,
// an infinity less itself) is stored as the plain quiet not-a-number, whatever sign bit the
// hardware gave it, so that every undefined figure shows as "nan".
inline double Stored(long double x) {
  if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
  return (double)x;
}
