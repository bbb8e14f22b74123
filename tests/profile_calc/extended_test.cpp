// Tests of the software extended arithmetic. On x86-64 every operation and every store is held,
// bit for bit, to what the x87's long double gives for millions of operand pairs; everywhere,
// the same operand stream must give the digest that the x87 gives, and a table of values worked
// out by hand must come out exactly.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "calc/extended_precision.h"
#include "calc/summary.h"
#include "calc/withholding.h"
#include "extended_operands.h"
#include "profile/profile.h"
#include "x87_reference.h"

namespace {

uint64_t BitsOf(double d) { return std::bit_cast<uint64_t>(d); }

bool IsNaN(EXTENDED x) { return Compare(x, x) == ORDER_UNORDERED; }

std::string Text(EXTENDED x) {
  char ach[48];
  std::snprintf(ach, sizeof ach, "%04x:%016" PRIx64, x.usSignExponent, x.ullSignificand);
  return ach;
}

EXTENDED Negative(EXTENDED x) { return Subtract(Widen(-0.0), x); }

EXTENDED Power2(int iPower) { return MakeExtended(false, 16383 + iPower, 1ull << 63); }

// FNV-1a over every result, so that the stream of results can be compared as one number.
struct DIGEST {
  uint64_t ull = 0xcbf29ce484222325ull;
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) ull = (ull ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  }
  void Add(EXTENDED x) {
    if (IsNaN(x)) x = MakeExtended(false, 0x7FFF, 0xC000000000000000ull);
    Add(x.ullSignificand);
    Add(x.usSignExponent);
  }
};

// The operations in the order the digest takes their results.
enum { OP_ADD, OP_SUBTRACT, OP_MULTIPLY, OP_DIVIDE, OP_COUNT };
const char* const apszOps[OP_COUNT] = {"add", "subtract", "multiply", "divide"};

EXTENDED Operate(int iOp, EXTENDED x, EXTENDED y) {
  switch (iOp) {
    case OP_ADD: return Add(x, y);
    case OP_SUBTRACT: return Subtract(x, y);
    case OP_MULTIPLY: return Multiply(x, y);
    default: return Divide(x, y);
  }
}

// The pairs of the digest: the first kDigestPairs of the stream, each through the four
// operations, the comparison and the store of each result, and then as many values to store.
const int kDigestPairs = 1 << 19;

// What the x87 gives for that stream (checked against the hardware by the differential test on
// x86-64).
const uint64_t ullX87Digest = 0xf05bea6093956c50ull;

struct SOFTWARE {
  static EXTENDED Op(int iOp, EXTENDED x, EXTENDED y) { return Operate(iOp, x, y); }
  static int Order(EXTENDED x, EXTENDED y) { return Compare(x, y); }
  static double Store(EXTENDED x) { return Stored(x); }
};

template <class ARITHMETIC>
uint64_t StreamDigest(int cPairs) {
  OPERANDSOURCE source;
  DIGEST digest;
  for (int i = 0; i < cPairs; ++i) {
    const EXTENDED x = source.Operand();
    const EXTENDED y = source.Coin() ? source.Partner(x) : source.Operand();
    for (int iOp = 0; iOp < OP_COUNT; ++iOp) {
      const EXTENDED r = ARITHMETIC::Op(iOp, x, y);
      digest.Add(r);
      digest.Add(BitsOf(ARITHMETIC::Store(r)));
    }
    digest.Add((uint64_t)ARITHMETIC::Order(x, y));
  }
  for (int i = 0; i < cPairs; ++i) digest.Add(BitsOf(ARITHMETIC::Store(source.ToStore())));
  return digest.ull;
}

TEST(ExtendedArithmetic, GivesTheX87DigestForTheOperandStream) {
  EXPECT_EQ(StreamDigest<SOFTWARE>(kDigestPairs), ullX87Digest);
}

// Values worked out by hand, which hold on every processor.
TEST(ExtendedArithmetic, WidensAndStoresBinary64Exactly) {
  const double adValues[] = {0.0,           -0.0,        1.0,      -2.5,     1635.2,
                             0.8176,        DBL_MAX,     -DBL_MAX, DBL_MIN,  DBL_TRUE_MIN,
                             -DBL_TRUE_MIN, DBL_MIN / 3, 1e-310,   HUGE_VAL, -HUGE_VAL};
  for (double d : adValues) EXPECT_EQ(BitsOf(Stored(Widen(d))), BitsOf(d)) << d;
  EXPECT_EQ(Text(Widen(1.0)), "3fff:8000000000000000");
  EXPECT_EQ(Text(Widen(-0.0)), "8000:0000000000000000");
  EXPECT_EQ(Text(Widen(DBL_TRUE_MIN)), "3bcd:8000000000000000");  // 2^-1074, normal here
  EXPECT_EQ(Text(Widen(-HUGE_VAL)), "ffff:8000000000000000");
  EXPECT_TRUE(IsNaN(Widen(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(IsNaN(Widen(-std::numeric_limits<double>::signaling_NaN())));
}

TEST(ExtendedArithmetic, RoundsToNearestTiesToEvenAtBothWidths) {
  const EXTENDED xOne = Widen(1.0);
  // 1 + 2^-64 is halfway between 1 and the next extended value: to even, 1.
  EXPECT_EQ(Compare(Add(xOne, Power2(-64)), xOne), ORDER_EQUAL);
  EXPECT_EQ(Text(Add(xOne, Add(Power2(-64), Power2(-65)))), "3fff:8000000000000001");
  EXPECT_EQ(Text(Add(Widen(3.0), Power2(-63))), "4000:c000000000000000");  // tie, even
  EXPECT_EQ(Text(Add(Widen(3.0), Power2(-62))), "4000:c000000000000001");  // exact
  EXPECT_EQ(Text(Subtract(xOne, Add(Power2(-65), Power2(-66)))), "3ffe:ffffffffffffffff");
  // Two roundings, as the figures take them: 1 + 2^-53 + 2^-80 is 1 + 2^-53 in extended, which
  // stores as 1 (a tie, to even), though the exact sum would store as 1 + 2^-52.
  const EXTENDED x = Add(Add(xOne, Power2(-53)), Power2(-80));
  EXPECT_EQ(Stored(x), 1.0);
  EXPECT_EQ(Stored(Add(xOne, Add(Power2(-53), Power2(-62)))), 1.0 + DBL_EPSILON);
  EXPECT_EQ(Stored(Add(Widen(1.0 + DBL_EPSILON), Power2(-53))), 1.0 + 2 * DBL_EPSILON);
  // The binary32 Medicare rate times 10: one rounding in extended, one in the store.
  EXPECT_EQ(Stored(Multiply(Widen(10.0), Widen(dMedicareRate))), 0.14499999582767487);
  EXPECT_EQ(Stored(Divide(Widen(40880.0), Widen(12.0))), 3406.6666666666665);
  EXPECT_EQ(Text(Divide(xOne, Widen(3.0))), "3ffd:aaaaaaaaaaaaaaab");
  EXPECT_EQ(Text(Divide(Widen(2.0), Widen(3.0))), "3ffe:aaaaaaaaaaaaaaab");
}

TEST(ExtendedArithmetic, StoresSubnormalsAndOverflowAsTheX87) {
  // Subnormal binary64 results are rounded once, at their own last place.
  EXPECT_EQ(Stored(Multiply(Widen(DBL_MIN), Widen(0.5))), DBL_MIN / 2);
  EXPECT_EQ(BitsOf(Stored(Multiply(Widen(DBL_TRUE_MIN), Widen(0.5)))), 0u);  // a tie: to 0
  EXPECT_EQ(Stored(Multiply(Widen(DBL_TRUE_MIN), Widen(0.75))), DBL_TRUE_MIN);
  EXPECT_EQ(Stored(Multiply(Widen(DBL_TRUE_MIN), Widen(1.5))), 2 * DBL_TRUE_MIN);      // tie, even
  EXPECT_EQ(BitsOf(Stored(Multiply(Widen(-DBL_TRUE_MIN), Widen(0.25)))), 1ull << 63);  // -0
  EXPECT_EQ(Stored(Add(Widen(DBL_MIN), Widen(-DBL_TRUE_MIN))), DBL_MIN - DBL_TRUE_MIN);
  // Extended has the wider exponent range: past binary64 a value is kept until the store.
  const EXTENDED xHuge = Multiply(Widen(1e300), Widen(1e300));
  EXPECT_EQ(Stored(xHuge), HUGE_VAL);
  EXPECT_EQ(Stored(Divide(xHuge, Widen(1e300))), 1e300);
  EXPECT_EQ(Stored(Negative(xHuge)), -HUGE_VAL);
  // DBL_MAX and half a unit beyond it is a tie that rounds to the even 2^1024: an infinity.
  EXPECT_EQ(Stored(Add(Widen(DBL_MAX), Widen(std::ldexp(1.0, 970)))), HUGE_VAL);
  EXPECT_EQ(Stored(Add(Widen(DBL_MAX), Widen(std::ldexp(1.0, 969)))), DBL_MAX);
  // And the extended range ends too: its largest value doubled, its smallest halved.
  const EXTENDED xLargest = MakeExtended(false, 0x7FFE, ~0ull);
  EXPECT_EQ(Text(Multiply(xLargest, Widen(2.0))), "7fff:8000000000000000");
  EXPECT_EQ(Text(Multiply(Power2(-16382), Widen(0.25))), "0000:2000000000000000");
  EXPECT_EQ(Text(Multiply(MakeExtended(true, 0, 1), Widen(0.5))), "8000:0000000000000000");
  EXPECT_EQ(Text(Multiply(MakeExtended(false, 0, 3), Widen(0.5))), "0000:0000000000000002");
}

TEST(ExtendedArithmetic, InfinitiesZerosAndNaNsAsIEEE754) {
  const EXTENDED xInf = Widen(HUGE_VAL), xZero = Widen(0.0), xMinusZero = Widen(-0.0);
  const EXTENDED xTwo = Widen(2.0);
  EXPECT_EQ(Text(Subtract(xTwo, xTwo)), "0000:0000000000000000");  // +0, not -0
  EXPECT_EQ(Text(Add(xMinusZero, xMinusZero)), "8000:0000000000000000");
  EXPECT_EQ(Text(Add(xMinusZero, xZero)), "0000:0000000000000000");
  EXPECT_EQ(Text(Subtract(xMinusZero, xZero)), "8000:0000000000000000");
  EXPECT_EQ(Text(Multiply(xMinusZero, xTwo)), "8000:0000000000000000");
  EXPECT_EQ(Text(Divide(xTwo, xMinusZero)), "ffff:8000000000000000");
  EXPECT_EQ(Text(Divide(Widen(-2.0), xInf)), "8000:0000000000000000");
  EXPECT_EQ(Text(Add(xInf, xTwo)), "7fff:8000000000000000");
  EXPECT_EQ(Text(Multiply(xInf, Widen(-2.0))), "ffff:8000000000000000");
  const EXTENDED xNaN = Widen(std::numeric_limits<double>::quiet_NaN());
  for (EXTENDED x : {Multiply(xInf, xZero), Subtract(xInf, xInf), Divide(xZero, xZero),
                     Divide(xInf, xInf), Add(xNaN, xTwo)}) {
    EXPECT_TRUE(IsNaN(x)) << Text(x);
    EXPECT_EQ(BitsOf(Stored(x)), 0x7FF8000000000000u) << Text(x);  // the plain quiet NaN
  }
}

TEST(ExtendedArithmetic, ComparesInOrder) {
  const EXTENDED xNaN = Subtract(Widen(HUGE_VAL), Widen(HUGE_VAL));
  const struct {
    EXTENDED x, y;
    ORDER order;
  } aCases[] = {
      {Widen(0.0), Widen(-0.0), ORDER_EQUAL},
      {Widen(1.0), Widen(2.0), ORDER_LESS},
      {Widen(-1.0), Widen(-2.0), ORDER_GREATER},
      {Widen(-HUGE_VAL), Widen(-DBL_MAX), ORDER_LESS},
      {Widen(HUGE_VAL), Widen(HUGE_VAL), ORDER_EQUAL},
      {MakeExtended(false, 0, 1), Widen(0.0), ORDER_GREATER},
      {MakeExtended(true, 0, 1), Widen(0.0), ORDER_LESS},
      {Add(Widen(1.0), Power2(-63)), Widen(1.0), ORDER_GREATER},
      {xNaN, xNaN, ORDER_UNORDERED},
      {xNaN, Widen(1.0), ORDER_UNORDERED},
      {Widen(HUGE_VAL), xNaN, ORDER_UNORDERED},
  };
  for (const auto& c : aCases)
    EXPECT_EQ(Compare(c.x, c.y), c.order) << Text(c.x) << " " << Text(c.y);
}

#if X87_REFERENCE

// The x87 itself, as the oracle.
struct HARDWARE {
  static EXTENDED Op(int iOp, EXTENDED x, EXTENDED y) {
    const long double a = X87Value(x), b = X87Value(y);
    switch (iOp) {
      case OP_ADD: return ExtendedOf(a + b);
      case OP_SUBTRACT: return ExtendedOf(a - b);
      case OP_MULTIPLY: return ExtendedOf(a * b);
      default: return ExtendedOf(a / b);
    }
  }
  static int Order(EXTENDED x, EXTENDED y) {
    const long double a = X87Value(x), b = X87Value(y);
    if (std::isunordered(a, b)) return ORDER_UNORDERED;
    return a < b ? ORDER_LESS : a > b ? ORDER_GREATER : ORDER_EQUAL;
  }
  static double Store(EXTENDED x) { return X87Stored(X87Value(x)); }
};

// The same value, or both not-a-numbers (whose sign and payload carry no meaning).
bool Same(EXTENDED a, EXTENDED b) {
  if (IsNaN(a) || IsNaN(b)) return IsNaN(a) && IsNaN(b);
  return a.ullSignificand == b.ullSignificand && a.usSignExponent == b.usSignExponent;
}

// Every difference found, at most a few of them shown.
struct FINDINGS {
  long cFound = 0;
  std::string sShown;
  void Note(const std::string& s) {
    if (++cFound <= 8) sShown += s + "\n";
  }
};

void CheckPair(EXTENDED x, EXTENDED y, FINDINGS& findings) {
  for (int iOp = 0; iOp < OP_COUNT; ++iOp) {
    const EXTENDED xExpected = HARDWARE::Op(iOp, x, y), xSeen = Operate(iOp, x, y);
    if (!Same(xSeen, xExpected))
      findings.Note(std::string(apszOps[iOp]) + " " + Text(x) + " " + Text(y) + ": expected " +
                    Text(xExpected) + ", saw " + Text(xSeen));
    if (BitsOf(Stored(xSeen)) != BitsOf(HARDWARE::Store(xExpected)))
      findings.Note(std::string("store of ") + apszOps[iOp] + " " + Text(x) + " " + Text(y));
  }
  if (Compare(x, y) != HARDWARE::Order(x, y))
    findings.Note("compare " + Text(x) + " " + Text(y) + ": expected " +
                  std::to_string(HARDWARE::Order(x, y)) + ", saw " + std::to_string(Compare(x, y)));
}

void CheckStore(EXTENDED x, FINDINGS& findings) {
  const double dExpected = HARDWARE::Store(x), dSeen = Stored(x);
  if (BitsOf(dSeen) != BitsOf(dExpected)) {
    char ach[96];
    std::snprintf(ach, sizeof ach, ": expected %a, saw %a", dExpected, dSeen);
    findings.Note("store " + Text(x) + ach);
  }
}

TEST(ExtendedAgainstX87, TheDigestIsTheHardwares) {
  EXPECT_EQ(StreamDigest<HARDWARE>(kDigestPairs), ullX87Digest);
}

TEST(ExtendedAgainstX87, EveryOperationAndStoreOfMillionsOfPairs) {
  OPERANDSOURCE source;
  FINDINGS findings;
#ifdef __SANITIZE_ADDRESS__
  const int cPairs = 1 << 20;  // the sanitizers' build is several times slower
#else
  const int cPairs = 3 << 20;
#endif
  for (int i = 0; i < cPairs; ++i) {
    const EXTENDED x = source.Operand();
    const EXTENDED y = source.Coin() ? source.Partner(x) : source.Operand();
    CheckPair(x, y, findings);
  }
  for (int i = 0; i < cPairs; ++i) CheckStore(source.ToStore(), findings);
  EXPECT_EQ(findings.cFound, 0) << findings.sShown;
}

// Encodings the arithmetic never makes (unnormals, pseudo-subnormals, pseudo-infinities) read as
// the x87 reads them.
TEST(ExtendedAgainstX87, AnyEightyBitPattern) {
  OPERANDSOURCE source;
  FINDINGS findings;
  for (int i = 0; i < 1 << 18; ++i) {
    const EXTENDED x = {source.Bits(), (uint16_t)source.Bits()};
    EXTENDED y = {source.Bits(), (uint16_t)source.Bits()};
    if (source.Coin()) {  // exponents close together, for sums that cancel
      const int iExponent = (x.usSignExponent + source.Below(130) - 65) & 0x7FFF;
      y.usSignExponent = (uint16_t)((y.usSignExponent & 0x8000) | iExponent);
    }
    CheckPair(x, y, findings);
    CheckStore(x, findings);
  }
  EXPECT_EQ(findings.cFound, 0) << findings.sShown;
}

#endif  // X87_REFERENCE

}  // namespace
