// extended_precision.cpp: the extended arithmetic in integers. Each operation forms its result
// exactly, or to 128 bits with a sticky bit standing for whatever lies below them, and rounds
// that once; storing rounds the extended value once to binary64.
#include "calc/extended_precision.h"

#include <bit>

// The processors without 128-bit integers (Debian's 32-bit ones) multiply and divide from
// 32- and 64-bit pieces. NURVO_EXTENDED_PORTABLE builds that way anywhere, so that the tests
// run those paths on x86-64 against the hardware too.
#if defined(__SIZEOF_INT128__) && !defined(NURVO_EXTENDED_PORTABLE)
#define NURVO_HAVE_INT128 1
#endif

static const int iBias = 16383;
static const int iExponentAll = 32767;  // the exponent of the infinities and not-a-numbers
static const uint64_t ullIntegerBit = 1ull << 63;

// A 128-bit unsigned integer as two halves.
typedef struct {
  uint64_t ullHigh, ullLow;
} WIDE;

typedef enum { KIND_ZERO, KIND_FINITE, KIND_INFINITY, KIND_NAN } KIND;

// An operand taken apart. A finite nonzero value is ullSignificand * 2^(iExponent - iBias - 63)
// with bit 63 of ullSignificand set; a subnormal's iExponent is then below 1.
typedef struct {
  KIND kind;
  bool fNegative;
  int iExponent;
  uint64_t ullSignificand;
} UNPACKED;

static EXTENDED Make(bool fNegative, int iExponent, uint64_t ullSignificand) {
  return {ullSignificand, (uint16_t)((fNegative ? 0x8000 : 0) | iExponent)};
}

// The x87's own not-a-number, though any would do: only being one counts before the store.
static EXTENDED NotANumber(void) { return Make(true, iExponentAll, 0xC000000000000000ull); }
static EXTENDED Infinity(bool fNegative) { return Make(fNegative, iExponentAll, ullIntegerBit); }
static EXTENDED Zero(bool fNegative) { return Make(fNegative, 0, 0); }

static UNPACKED Unpack(EXTENDED x) {
  UNPACKED u = {KIND_NAN, (x.usSignExponent & 0x8000) != 0, 0, 0};
  int iExponent = x.usSignExponent & 0x7FFF;
  uint64_t ullSignificand = x.ullSignificand;
  if (iExponent == iExponentAll) {
    // An infinity has only its integer bit; the rest, pseudo-infinities included, are NaNs.
    if (ullSignificand == ullIntegerBit) u.kind = KIND_INFINITY;
    return u;
  }
  if (iExponent != 0 && !(ullSignificand & ullIntegerBit)) return u;  // an unnormal: refused
  if (ullSignificand == 0) {
    u.kind = KIND_ZERO;
    return u;
  }
  // A subnormal is scaled as the smallest normal, with its leading zeros; so is the x87's
  // pseudo-subnormal (exponent 0 with the integer bit set), which it reads as such.
  if (iExponent == 0) iExponent = 1;
  int iShift = std::countl_zero(ullSignificand);
  u.kind = KIND_FINITE;
  u.iExponent = iExponent - iShift;
  u.ullSignificand = ullSignificand << iShift;
  return u;
}

// w >> n, with every bit shifted out ORed into the lowest bit, so that rounding still sees
// that something nonzero lay below.
static WIDE ShiftRightSticky(WIDE w, int n) {
  if (n <= 0) return w;
  if (n >= 128) return {0, (w.ullHigh | w.ullLow) != 0};
  WIDE r;
  uint64_t ullLost;
  if (n >= 64) {
    ullLost = n == 64 ? w.ullLow : w.ullLow | (w.ullHigh << (128 - n));
    r.ullHigh = 0;
    r.ullLow = w.ullHigh >> (n - 64);
  } else {
    ullLost = w.ullLow << (64 - n);
    r.ullHigh = w.ullHigh >> n;
    r.ullLow = (w.ullLow >> n) | (w.ullHigh << (64 - n));
  }
  r.ullLow |= ullLost != 0;
  return r;
}

static WIDE ShiftLeft(WIDE w, int n) {
  if (n == 0) return w;
  if (n >= 64) return {w.ullLow << (n - 64), 0};
  return {(w.ullHigh << n) | (w.ullLow >> (64 - n)), w.ullLow << n};
}

static int LeadingZeros(WIDE w) {
  return w.ullHigh ? std::countl_zero(w.ullHigh) : 64 + std::countl_zero(w.ullLow);
}

// The value m * 2^(iExponent - iBias - 127), m with bit 127 set, rounded to nearest, ties to
// even, to the extended format: a subnormal below its range, an infinity above it.
static EXTENDED Round(bool fNegative, int iExponent, WIDE m) {
  if (iExponent >= iExponentAll) return Infinity(fNegative);
  if (iExponent < 1) {
    m = ShiftRightSticky(m, 1 - iExponent);
    iExponent = 0;
  }
  uint64_t ullSignificand = m.ullHigh;
  if (m.ullLow > ullIntegerBit || (m.ullLow == ullIntegerBit && (ullSignificand & 1))) {
    if (++ullSignificand == 0) {  // carried out: the next power of two
      ullSignificand = ullIntegerBit;
      ++iExponent;
    }
  }
  if (iExponent == 0 && (ullSignificand & ullIntegerBit)) iExponent = 1;  // up to the normals
  if (iExponent >= iExponentAll) return Infinity(fNegative);
  return Make(fNegative, iExponent, ullSignificand);
}

static EXTENDED RoundUnpacked(const UNPACKED& u) {
  return Round(u.fNegative, u.iExponent, {u.ullSignificand, 0});
}

static void MultiplyWide(uint64_t a, uint64_t b, WIDE* pw) {
#ifdef NURVO_HAVE_INT128
  unsigned __int128 p = (unsigned __int128)a * b;
  pw->ullHigh = (uint64_t)(p >> 64);
  pw->ullLow = (uint64_t)p;
#else
  const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const uint64_t ullLowLow = aLow * bLow, ullLowHigh = aLow * bHigh, ullHighLow = aHigh * bLow;
  const uint64_t ullMiddle =
      (ullLowLow >> 32) + (ullLowHigh & 0xFFFFFFFFu) + (ullHighLow & 0xFFFFFFFFu);
  pw->ullLow = (ullMiddle << 32) | (ullLowLow & 0xFFFFFFFFu);
  pw->ullHigh = aHigh * bHigh + (ullLowHigh >> 32) + (ullHighLow >> 32) + (ullMiddle >> 32);
#endif
}

// floor(a * 2^65 / b) for a and b with bit 63 set (so it has 65 or 66 bits), and whether the
// division left a remainder.
static WIDE Quotient(uint64_t a, uint64_t b, bool* pfRemainder) {
#ifdef NURVO_HAVE_INT128
  unsigned __int128 q = ((unsigned __int128)a << 64) / b;
  unsigned __int128 r = (((unsigned __int128)a << 64) % b) << 1;  // one bit more
  q <<= 1;
  if (r >= b) {
    q |= 1;
    r -= b;
  }
  *pfRemainder = r != 0;
  return {(uint64_t)(q >> 64), (uint64_t)q};
#else
  // Long division, one quotient bit a step. The remainder stays below 2b, so it needs 65 bits:
  // r and fCarry, its 2^64 bit.
  WIDE q = {0, 0};
  uint64_t r = a;
  bool fCarry = false;
  for (int i = 0; i < 66; ++i) {
    const bool fBit = fCarry || r >= b;
    if (fBit) r -= b;  // wraps back below 2^64 when fCarry was set
    q = ShiftLeft(q, 1);
    q.ullLow |= fBit;
    if (i < 65) {
      fCarry = (r & ullIntegerBit) != 0;
      r <<= 1;
    }
  }
  *pfRemainder = r != 0;
  return q;
#endif
}

EXTENDED Widen(double d) {
  const uint64_t ullBits = std::bit_cast<uint64_t>(d);
  const bool fNegative = (ullBits >> 63) != 0;
  const int iExponent = (int)((ullBits >> 52) & 0x7FF);
  const uint64_t ullFraction = ullBits & ((1ull << 52) - 1);
  if (iExponent == 0x7FF) return ullFraction ? NotANumber() : Infinity(fNegative);
  if (iExponent == 0) {
    if (ullFraction == 0) return Zero(fNegative);
    // A subnormal binary64 is a normal extended value.
    const int iShift = std::countl_zero(ullFraction << 11);
    return Make(fNegative, 15361 - iShift, (ullFraction << 11) << iShift);
  }
  return Make(fNegative, iExponent + (iBias - 1023), ((1ull << 52) | ullFraction) << 11);
}

EXTENDED Add(EXTENDED x, EXTENDED y) {
  UNPACKED a = Unpack(x), b = Unpack(y);
  if (a.kind == KIND_NAN || b.kind == KIND_NAN) return NotANumber();
  if (a.kind == KIND_INFINITY) {
    if (b.kind == KIND_INFINITY && a.fNegative != b.fNegative) return NotANumber();
    return Infinity(a.fNegative);
  }
  if (b.kind == KIND_INFINITY) return Infinity(b.fNegative);
  if (a.kind == KIND_ZERO && b.kind == KIND_ZERO) return Zero(a.fNegative && b.fNegative);
  if (a.kind == KIND_ZERO) return RoundUnpacked(b);
  if (b.kind == KIND_ZERO) return RoundUnpacked(a);

  // a the larger in magnitude; b aligned to it.
  if (a.iExponent < b.iExponent ||
      (a.iExponent == b.iExponent && a.ullSignificand < b.ullSignificand)) {
    UNPACKED t = a;
    a = b;
    b = t;
  }
  int iExponent = a.iExponent;
  WIDE m = {a.ullSignificand, 0};
  const WIDE small = ShiftRightSticky({b.ullSignificand, 0}, a.iExponent - b.iExponent);
  if (a.fNegative == b.fNegative) {
    const uint64_t ullLow = m.ullLow + small.ullLow;
    const uint64_t ullHigh = m.ullHigh + small.ullHigh + (ullLow < m.ullLow);
    const bool fCarry = ullHigh < m.ullHigh;
    m = {ullHigh, ullLow};
    if (fCarry) {
      m = ShiftRightSticky(m, 1);
      m.ullHigh |= ullIntegerBit;
      ++iExponent;
    }
  } else {
    const uint64_t ullLow = m.ullLow - small.ullLow;
    const uint64_t ullHigh = m.ullHigh - small.ullHigh - (m.ullLow < small.ullLow);
    m = {ullHigh, ullLow};
    if (m.ullHigh == 0 && m.ullLow == 0) return Zero(false);  // x - x is +0
    const int iShift = LeadingZeros(m);
    m = ShiftLeft(m, iShift);
    iExponent -= iShift;
  }
  return Round(a.fNegative, iExponent, m);
}

EXTENDED Subtract(EXTENDED x, EXTENDED y) {
  y.usSignExponent ^= 0x8000;
  return Add(x, y);
}

EXTENDED Multiply(EXTENDED x, EXTENDED y) {
  const UNPACKED a = Unpack(x), b = Unpack(y);
  const bool fNegative = a.fNegative != b.fNegative;
  if (a.kind == KIND_NAN || b.kind == KIND_NAN) return NotANumber();
  if (a.kind == KIND_INFINITY || b.kind == KIND_INFINITY) {
    if (a.kind == KIND_ZERO || b.kind == KIND_ZERO) return NotANumber();
    return Infinity(fNegative);
  }
  if (a.kind == KIND_ZERO || b.kind == KIND_ZERO) return Zero(fNegative);
  WIDE m;
  MultiplyWide(a.ullSignificand, b.ullSignificand, &m);
  int iExponent = a.iExponent + b.iExponent - iBias + 1;
  if (!(m.ullHigh & ullIntegerBit)) {
    m = ShiftLeft(m, 1);
    --iExponent;
  }
  return Round(fNegative, iExponent, m);
}

EXTENDED Divide(EXTENDED x, EXTENDED y) {
  const UNPACKED a = Unpack(x), b = Unpack(y);
  const bool fNegative = a.fNegative != b.fNegative;
  if (a.kind == KIND_NAN || b.kind == KIND_NAN) return NotANumber();
  if (a.kind == KIND_INFINITY) return b.kind == KIND_INFINITY ? NotANumber() : Infinity(fNegative);
  if (b.kind == KIND_INFINITY) return Zero(fNegative);
  if (b.kind == KIND_ZERO) return a.kind == KIND_ZERO ? NotANumber() : Infinity(fNegative);
  if (a.kind == KIND_ZERO) return Zero(fNegative);
  bool fRemainder;
  WIDE q = Quotient(a.ullSignificand, b.ullSignificand, &fRemainder);
  int iExponent = a.iExponent - b.iExponent + iBias;
  if (q.ullHigh & 2) {  // 66 bits
    q = ShiftLeft(q, 62);
  } else {
    q = ShiftLeft(q, 63);
    --iExponent;
  }
  q.ullLow |= fRemainder;
  return Round(fNegative, iExponent, q);
}

ORDER Compare(EXTENDED x, EXTENDED y) {
  const UNPACKED a = Unpack(x), b = Unpack(y);
  if (a.kind == KIND_NAN || b.kind == KIND_NAN) return ORDER_UNORDERED;
  const int iSignA = a.kind == KIND_ZERO ? 0 : a.fNegative ? -1 : 1;
  const int iSignB = b.kind == KIND_ZERO ? 0 : b.fNegative ? -1 : 1;
  if (iSignA != iSignB) return iSignA < iSignB ? ORDER_LESS : ORDER_GREATER;
  if (iSignA == 0) return ORDER_EQUAL;
  // The same sign: compare the magnitudes, an infinity above every finite value.
  int iMagnitude;
  if (a.kind != b.kind) iMagnitude = a.kind == KIND_INFINITY ? 1 : -1;
  else if (a.kind == KIND_INFINITY) iMagnitude = 0;
  else if (a.iExponent != b.iExponent) iMagnitude = a.iExponent < b.iExponent ? -1 : 1;
  else if (a.ullSignificand != b.ullSignificand)
    iMagnitude = a.ullSignificand < b.ullSignificand ? -1 : 1;
  else iMagnitude = 0;
  if (iSignA < 0) iMagnitude = -iMagnitude;
  return iMagnitude < 0 ? ORDER_LESS : iMagnitude > 0 ? ORDER_GREATER : ORDER_EQUAL;
}

double Stored(EXTENDED x) {
  const UNPACKED u = Unpack(x);
  const uint64_t ullSign = u.fNegative ? 1ull << 63 : 0;
  const uint64_t ullInfinity = ullSign | 0x7FF0000000000000ull;
  switch (u.kind) {
    case KIND_NAN: return std::bit_cast<double>(0x7FF8000000000000ull);  // the plain quiet NaN
    case KIND_INFINITY: return std::bit_cast<double>(ullInfinity);
    case KIND_ZERO: return std::bit_cast<double>(ullSign);
    case KIND_FINITE: break;
  }
  int iExponent = u.iExponent - iBias + 1023;
  uint64_t m = u.ullSignificand;
  if (iExponent >= 0x7FF) return std::bit_cast<double>(ullInfinity);
  if (iExponent < 1) {  // a subnormal binary64, rounded once at its own last place
    const int n = 1 - iExponent;
    m = n >= 64 ? m != 0 : (m >> n) | ((m << (64 - n)) != 0);
    iExponent = 0;
  }
  uint64_t ullFraction = m >> 11;
  const uint64_t ullRest = m & 0x7FF;
  if (ullRest > 0x400 || (ullRest == 0x400 && (ullFraction & 1))) ++ullFraction;
  if (ullFraction >> 53) {  // carried out: the next power of two
    ullFraction >>= 1;
    ++iExponent;
  } else if (iExponent == 0 && (ullFraction >> 52)) {
    iExponent = 1;  // a subnormal rounded up to the smallest normal
  }
  if (iExponent >= 0x7FF) return std::bit_cast<double>(ullInfinity);
  return std::bit_cast<double>(ullSign | (uint64_t)iExponent << 52 |
                               (ullFraction & ((1ull << 52) - 1)));
}
