// extended_fuzz.cpp: the software extended arithmetic against the x87's long double, for any
// input bytes. The first 52 bytes, when there are that many, are a profile (rate, hours,
// insurance, factor, weeks, exemptions, state tax, filing status, pay cycle, little-endian),
// whose every summary figure must be the x87's bit for bit. Every 21 bytes, from the first on,
// are also one operation: a selector byte (bits 0-1 the operation, bit 2 for widened binary64
// operands) and two operands of 10 bytes (an 80-bit value, its significand first, or a binary64
// in the first 8); the result and its store must be the x87's, and so must the store of the
// first operand and the comparison of the two. On other processors there is no oracle and
// nothing is checked.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "calc/extended_precision.h"
#include "calc/summary.h"
#include "fuzz/fuzz_check.h"
#include "profile/profile.h"
#include "tests/profile_calc/x87_reference.h"

#if X87_REFERENCE

namespace {

const size_t kProfileBytes = 52;
const size_t kOperationBytes = 21;

bool isNaN(EXTENDED x) { return Compare(x, x) == ORDER_UNORDERED; }

// Equal bit for bit, or both not-a-numbers (their sign and payload carry no meaning).
bool same(EXTENDED a, EXTENDED b) {
  if (isNaN(a) || isNaN(b)) return isNaN(a) && isNaN(b);
  return a.ullSignificand == b.ullSignificand && a.usSignExponent == b.usSignExponent;
}

uint64_t bitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

EXTENDED readExtended(const uint8_t* p) {
  EXTENDED x;
  std::memcpy(&x.ullSignificand, p, 8);
  std::memcpy(&x.usSignExponent, p + 8, 2);
  return x;
}

EXTENDED readWidened(const uint8_t* p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  return Widen(d);
}

void checkProfile(const uint8_t* p) {
  PAYPROFILE profileIn;
  std::memcpy(&profileIn.dRate, p, 8);
  std::memcpy(&profileIn.dHours, p + 8, 8);
  std::memcpy(&profileIn.dInsurance, p + 16, 8);
  std::memcpy(&profileIn.dFactor, p + 24, 8);
  std::memcpy(&profileIn.sWeeks, p + 32, 2);
  std::memcpy(&profileIn.sExemptions, p + 34, 2);
  std::memcpy(&profileIn.dStateTax, p + 36, 8);
  std::memcpy(&profileIn.idStatus, p + 44, 4);
  std::memcpy(&profileIn.idPayCycle, p + 48, 4);
  EARNINGSSUMMARY expected;
  X87EarningsSummary(profileIn, expected);
  profile = profileIn;
  ComputeEarningsSummary();
  const double* pdExpected = &expected.dBilling;
  const double* pdSeen = &summary.dBilling;
  for (size_t i = 0; i < sizeof(EARNINGSSUMMARY) / sizeof(double); ++i)
    FUZZ_CHECK(bitsOf(pdSeen[i]) == bitsOf(pdExpected[i]),
               "summary figure %zu: expected %a, saw %a", i, pdExpected[i], pdSeen[i]);
}

void checkOperation(const uint8_t* p) {
  const uint8_t selector = p[0];
  const EXTENDED x = selector & 4 ? readWidened(p + 1) : readExtended(p + 1);
  const EXTENDED y = selector & 4 ? readWidened(p + 11) : readExtended(p + 11);
  const long double a = X87Value(x), b = X87Value(y);
  EXTENDED seen, expected;
  const char* name;
  switch (selector & 3) {
    case 0: seen = Add(x, y), expected = ExtendedOf(a + b), name = "add"; break;
    case 1: seen = Subtract(x, y), expected = ExtendedOf(a - b), name = "subtract"; break;
    case 2: seen = Multiply(x, y), expected = ExtendedOf(a * b), name = "multiply"; break;
    default: seen = Divide(x, y), expected = ExtendedOf(a / b), name = "divide"; break;
  }
  FUZZ_CHECK(same(seen, expected),
             "%s %04x:%016llx %04x:%016llx: expected %04x:%016llx, saw "
             "%04x:%016llx",
             name, x.usSignExponent, (unsigned long long)x.ullSignificand, y.usSignExponent,
             (unsigned long long)y.ullSignificand, expected.usSignExponent,
             (unsigned long long)expected.ullSignificand, seen.usSignExponent,
             (unsigned long long)seen.ullSignificand);
  const double dExpected = X87Stored(X87Value(expected)), dSeen = Stored(seen);
  FUZZ_CHECK(bitsOf(dSeen) == bitsOf(dExpected), "store of %s: expected %a, saw %a", name,
             dExpected, dSeen);
  const double dStoredX = X87Stored(a), dSeenX = Stored(x);
  FUZZ_CHECK(bitsOf(dSeenX) == bitsOf(dStoredX), "store %04x:%016llx: expected %a, saw %a",
             x.usSignExponent, (unsigned long long)x.ullSignificand, dStoredX, dSeenX);
  const ORDER orderExpected = std::isunordered(a, b) ? ORDER_UNORDERED
                              : a < b                ? ORDER_LESS
                              : a > b                ? ORDER_GREATER
                                                     : ORDER_EQUAL;
  FUZZ_CHECK(Compare(x, y) == orderExpected,
             "compare %04x:%016llx %04x:%016llx: expected %d, "
             "saw %d",
             x.usSignExponent, (unsigned long long)x.ullSignificand, y.usSignExponent,
             (unsigned long long)y.ullSignificand, orderExpected, Compare(x, y));
}

}  // namespace

#endif  // X87_REFERENCE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if X87_REFERENCE
  fuzz::setInput(data, size);
  if (size >= kProfileBytes) checkProfile(data);
  for (size_t at = 0; at + kOperationBytes <= size; at += kOperationBytes)
    checkOperation(data + at);
#else
  (void)data;
  (void)size;
#endif
  return 0;
}
