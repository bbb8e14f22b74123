// extended_operands.h: operand pairs for the tests of the extended arithmetic, and profiles for
// those of the formulas, drawn from a
// fixed-seed std::mt19937_64 (whose sequence the standard fixes, so every processor draws the
// same ones): random bit patterns, values whose sums and products fall on or beside a halfway
// point, huge and tiny magnitudes, zeros of both signs, infinities, not-a-numbers, widened
// binary64 values and values at the edges of the binary64 range.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>

#include "calc/extended_precision.h"
#include "profile/profile.h"

inline EXTENDED MakeExtended(bool fNegative, int iExponent, uint64_t ullSignificand) {
  return {ullSignificand, (uint16_t)((fNegative ? 0x8000 : 0) | (iExponent & 0x7FFF))};
}

// The canonical encoding of a sign, exponent and significand: the integer bit set exactly when
// the exponent is not 0.
inline EXTENDED CanonicalExtended(bool fNegative, int iExponent, uint64_t ullSignificand) {
  const uint64_t ullIntegerBit = 1ull << 63;
  if (iExponent <= 0) return MakeExtended(fNegative, 0, ullSignificand & ~ullIntegerBit);
  if (iExponent >= 0x7FFF) return MakeExtended(fNegative, 0x7FFF, ullSignificand | ullIntegerBit);
  return MakeExtended(fNegative, iExponent, ullSignificand | ullIntegerBit);
}

struct OPERANDSOURCE {
  std::mt19937_64 rng{20261221};

  uint64_t Bits() { return rng(); }
  int Below(int n) { return (int)(rng() % (uint64_t)n); }
  bool Coin() { return rng() & 1; }

  // A significand with few bits set, at the top and bottom: sums and products of such values
  // land exactly on halfway points or a unit beside them.
  uint64_t SparseSignificand() {
    uint64_t m = 1ull << 63;
    for (int i = Below(4); i > 0; --i) m |= 1ull << Below(64);
    if (Coin()) m |= Bits() >> Below(64);  // a tail of random low bits
    if (Below(4) == 0) m = ~m | (1ull << 63);
    return m;
  }

  // Each draw is a statement of its own (or the one draw of an expression): the order in which
  // a call's arguments are evaluated differs between compilers and processors, the stream must
  // not.
  EXTENDED Special() {
    const int iKind = Below(9);
    const bool fNegative = Coin();
    const uint64_t ullBits = Bits();
    switch (iKind) {
      case 0: return MakeExtended(fNegative, 0, 0);                                   // a zero
      case 1: return MakeExtended(fNegative, 0x7FFF, 1ull << 63);                     // an infinity
      case 2: return MakeExtended(fNegative, 0x7FFF, (3ull << 62) | (ullBits >> 2));  // quiet NaN
      case 3:  // a signalling NaN
        return MakeExtended(fNegative, 0x7FFF, (1ull << 63) | (ullBits >> 2) | 1);
      case 4: return MakeExtended(fNegative, 0, 1);           // smallest subnormal
      case 5: return MakeExtended(fNegative, 0x7FFE, ~0ull);  // largest finite
      case 6: return MakeExtended(fNegative, 1, 1ull << 63);  // smallest normal
      case 7: return Widen(std::bit_cast<double>(ullBits & 0x800FFFFFFFFFFFFFull));  // subnormal
      default: return Widen(fNegative ? -1.0 : 1.0);
    }
  }

  // The binary64 value of the decimal text n / 10^cDecimals, as the profile's conversion reads
  // it. No floating-point arithmetic draws a value: 32-bit x86 would carry it out on the x87,
  // in extended precision, and so draw other values than every other processor.
  static double FromText(uint64_t n, int cDecimals, bool fNegative) {
    uint64_t ullScale = 1;
    for (int i = 0; i < cDecimals; ++i) ullScale *= 10;
    char szText[48];
    std::snprintf(szText, sizeof szText, "%s%llu.%0*llu", fNegative ? "-" : "",
                  (unsigned long long)(n / ullScale), cDecimals,
                  (unsigned long long)(n % ullScale));
    return ConvertDecimal(szText);
  }

  // Cents, as the formulas see them: a widened binary64 money amount or rate.
  EXTENDED Money() {
    const uint64_t n = Bits() % 100000000;
    const int cDecimals = Coin() ? 2 : 4;
    return Widen(FromText(n, cDecimals, Coin()));
  }

  // A value of the given sign and exponent with a random or a sparse significand.
  EXTENDED At(bool fNegative, int iExponent, bool fSparse) {
    return CanonicalExtended(fNegative, iExponent, fSparse ? SparseSignificand() : Bits());
  }

  EXTENDED Operand() {
    const int iKind = Below(10);
    const bool fNegative = Coin();
    const bool fSparse = Coin();
    switch (iKind) {
      case 0: return Special();
      case 1: return At(fNegative, Below(0x8000), false);  // any exponent
      case 2: return At(fNegative, 16383 - 80 + Below(160), false);
      case 3: return At(fNegative, 16383 - 40 + Below(80), true);
      case 4: return Widen(std::bit_cast<double>(Bits()));
      case 5: return Money();
      case 6: return At(fNegative, Below(80), fSparse);                // extended subnormals
      case 7: return At(fNegative, 0x7FFF - 80 + Below(80), fSparse);  // near its overflow
      case 8: {  // where binary64 ends: its subnormals and its largest values
        const int iExponent = (fSparse ? 15361 - 60 : 17406 - 4) + Below(64);
        return At(fNegative, iExponent, Coin());
      }
      default: return At(fNegative, 16383 - 8 + Below(16), true);
    }
  }

  // A second operand near the first: the same magnitude give or take a few units (cancellation
  // in a difference), or so far below it that it falls on the round bit of a sum.
  EXTENDED Partner(EXTENDED x) {
    const int iExponent = x.usSignExponent & 0x7FFF;
    if (iExponent == 0 || iExponent == 0x7FFF) return Operand();
    const int iKind = Below(4);
    const bool fNegative = Coin();
    switch (iKind) {
      case 0: {
        const uint64_t m = x.ullSignificand + (uint64_t)(Below(7) - 3);
        return MakeExtended(fNegative, iExponent, m | (1ull << 63));
      }
      case 1: return At(fNegative, iExponent - 62 + Below(6), true);
      case 2: return At(fNegative, iExponent - 70 + Below(140), false);
      default: return Operand();
    }
  }

  // A value to store: anywhere in or near the binary64 range, often on a halfway point of
  // binary64 or a unit beside it, subnormal results included.
  EXTENDED ToStore() {
    const bool fSubnormal = Below(3) == 0;
    const int iExponent = fSubnormal ? 15361 - 66 + Below(70) : 15361 + Below(17406 - 15361 + 3);
    uint64_t m = Bits() | (1ull << 63);
    if (Coin()) {
      // A halfway point at the last place binary64 keeps at this exponent.
      const int iDropped = 11 + (iExponent < 15361 ? 15361 - iExponent : 0);
      if (iDropped < 64) {
        const uint64_t ullHalf = 1ull << (iDropped - 1);
        m = (m & ~((ullHalf << 1) - 1)) | ullHalf | (1ull << 63);
        m += (uint64_t)(Below(3) - 1);
      }
    }
    return CanonicalExtended(Coin(), iExponent, m);
  }

  // A value as a profile text gives it: below ullUnits units of 10^-cDecimals, sometimes
  // negative, and now and then any binary64 at all.
  double Decimal(uint64_t ullUnits, int cDecimals) {
    if (Below(64) == 0) return std::bit_cast<double>(Bits());
    const uint64_t n = Bits() % ullUnits;
    return FromText(n, cDecimals, Below(16) == 0);
  }

  // A profile as the entry dialogs and profile files make them: realistic rates, hours,
  // factors and weeks most of the time, and the odd absurd value.
  PAYPROFILE Profile() {
    static const ULONG aidStatus[] = {IDR_SINGLE, IDR_MARRIEDJOINT, IDR_MARRIEDSEPARATE,
                                      IDR_HEADOFHOUSEHOLD};
    static const ULONG aidPayCycle[] = {IDR_MONTHLY, IDR_SEMIMONTHLY, IDR_BIWEEKLY, IDR_WEEKLY};
    PAYPROFILE p;
    // Texts hold decimal fractions: binary64 values nearest n / 100, n / 4, n / 10000.
    p.dRate = Coin() ? Decimal(100000, 2) : FromText(Bits() % 100000000, 2, false);
    if (Coin()) {
      p.dHours = FromText(Bits() % 100000, 2, false);
    } else {
      const uint64_t ullQuarters = Bits() % 800;
      p.dHours = FromText(ullQuarters * 25, 2, Below(16) == 0);
    }
    p.dInsurance = FromText(Bits() % 200000, 2, false);
    p.dFactor = Below(8) == 0 ? 0.0 : FromText(Bits() % 20000, 4, false);
    p.sWeeks = Below(8) == 0 ? (SHORT)Bits() : (SHORT)Below(60);
    p.sExemptions = Below(8) == 0 ? (SHORT)Bits() : (SHORT)(Below(12) - 1);
    p.dStateTax = FromText(Bits() % 200, 3, false);
    p.idStatus = Below(32) == 0 ? (ULONG)Bits() : aidStatus[Below(4)];
    p.idPayCycle = Below(32) == 0 ? (ULONG)Bits() : aidPayCycle[Below(4)];
    return p;
  }
};
