// extended_precision.h: the arithmetic the figures are computed in, done in software so that it
// is the same on every processor: a 64-bit significand and the exponent range of the x87
// extended format, every operation rounded to nearest, ties to even, and a value rounded once
// to binary64 where a figure is stored. It gives bit for bit what an x87 gives.
#pragma once

#include <cstdint>

// An extended value laid out as the x87 keeps it: the significand with its integer bit (bit 63,
// clear only for zero and the subnormals), and the sign (bit 15) above the exponent biased by
// 16383 (0 for zero and the subnormals, 32767 for the infinities and the not-a-numbers).
// Every value the functions below return has that canonical form.
typedef struct {
  uint64_t ullSignificand;
  uint16_t usSignExponent;
} EXTENDED;

// The answer of Compare. A not-a-number is unordered with everything, itself included.
typedef enum { ORDER_LESS = -1, ORDER_EQUAL = 0, ORDER_GREATER = 1, ORDER_UNORDERED = 2 } ORDER;

// A binary64 value widened exactly (subnormals become normal, an infinity stays one, and a
// not-a-number becomes a not-a-number).
EXTENDED Widen(double d);

// x + y, x - y, x * y and x / y, each rounded to nearest, ties to even. Infinities and signed
// zeros follow IEEE 754 (x - x is +0; a nonzero finite value over a zero is an infinity).
// An undefined operation (an infinity times 0 or less itself, 0 / 0, an infinity over an
// infinity) and any not-a-number operand give a not-a-number; its sign and payload carry no
// meaning. An encoding the x87 refuses as an operand (an unnormal, a pseudo-infinity) counts
// as a not-a-number too.
EXTENDED Add(EXTENDED x, EXTENDED y);
EXTENDED Subtract(EXTENDED x, EXTENDED y);
EXTENDED Multiply(EXTENDED x, EXTENDED y);
EXTENDED Divide(EXTENDED x, EXTENDED y);

// How x stands to y: -0 equals +0.
ORDER Compare(EXTENDED x, EXTENDED y);

// A formula's extended result rounded once to the nearest binary64, where a figure is stored,
// subnormal results included; past the range of binary64 an infinity of its sign. An undefined
// result is stored as the plain quiet not-a-number, so that every undefined figure shows as
// "nan".
double Stored(EXTENDED x);
