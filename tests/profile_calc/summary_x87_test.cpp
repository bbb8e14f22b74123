// Tests of the withholding and summary formulas over random profiles: on x86-64 every figure
// bit for bit what the same formulas give in the x87's long double; everywhere, the digest of
// all the figures that the x87 gives.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "calc/summary.h"
#include "calc/withholding.h"
#include "extended_operands.h"
#include "profile/profile.h"
#include "x87_reference.h"

namespace {

const int kProfiles = 1 << 16;

// What the x87 gives for the figures of those profiles (checked against the hardware below).
const uint64_t ullX87SummaryDigest = 0x7b4de16bc50d5a58ull;

const double* FiguresOf(const EARNINGSSUMMARY& s) { return &s.dBilling; }
const int kFigures = sizeof(EARNINGSSUMMARY) / sizeof(double);

uint64_t Digest(uint64_t ull, double d) {
  const uint64_t v = std::bit_cast<uint64_t>(d);
  for (int i = 0; i < 8; ++i) ull = (ull ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  return ull;
}

// ComputeEarningsSummary for a profile, and the withholding of a salary of its own.
uint64_t SummaryDigest(void (*pfnSummarize)(const PAYPROFILE&, double, EARNINGSSUMMARY&, double&)) {
  OPERANDSOURCE source;
  uint64_t ull = 0xcbf29ce484222325ull;
  for (int i = 0; i < kProfiles; ++i) {
    const PAYPROFILE p = source.Profile();
    const double dSalary = source.Decimal(1000000, 2);
    EARNINGSSUMMARY s;
    double dWithholding;
    pfnSummarize(p, dSalary, s, dWithholding);
    for (int j = 0; j < kFigures; ++j) ull = Digest(ull, FiguresOf(s)[j]);
    ull = Digest(ull, dWithholding);
  }
  return ull;
}

void Software(const PAYPROFILE& p, double dSalary, EARNINGSSUMMARY& s, double& dWithholding) {
  profile = p;
  ComputeEarningsSummary();
  s = summary;
  dWithholding = ComputeFederalWithholding(dSalary);
}

TEST(FormulasOverRandomProfiles, GiveTheX87Digest) {
  EXPECT_EQ(SummaryDigest(Software), ullX87SummaryDigest);
}

#if X87_REFERENCE

void Hardware(const PAYPROFILE& p, double dSalary, EARNINGSSUMMARY& s, double& dWithholding) {
  X87EarningsSummary(p, s);
  dWithholding = X87FederalWithholding(p, dSalary);
}

TEST(FormulasAgainstX87, TheDigestIsTheHardwares) {
  EXPECT_EQ(SummaryDigest(Hardware), ullX87SummaryDigest);
}

const char* const apszFigureNames[] = {
    "dBilling",       "dSalary",        "dEmpFICA",      "dFederal",       "dState",
    "dCheck",         "dAnnualBilling", "dAnnualSalary", "dAnnualCheck",   "dAnnualMedical",
    "dAnnualEmpFICA", "dSocSec",        "dMedicare",     "dMonthlySalary", "dMonthlyCheck",
    "dBalanceAnnual", "dBalanceMonthly"};
static_assert(sizeof apszFigureNames / sizeof *apszFigureNames == kFigures);

TEST(FormulasAgainstX87, EveryFigureOfRandomProfilesBitForBit) {
  OPERANDSOURCE source;
  long cFound = 0;
  std::string sShown;
  for (int i = 0; i < 4 * kProfiles; ++i) {
    const PAYPROFILE p = source.Profile();
    EARNINGSSUMMARY sExpected;
    X87EarningsSummary(p, sExpected);
    profile = p;
    ComputeEarningsSummary();
    for (int j = 0; j < kFigures; ++j) {
      const double dExpected = FiguresOf(sExpected)[j], dSeen = FiguresOf(summary)[j];
      if (std::bit_cast<uint64_t>(dExpected) != std::bit_cast<uint64_t>(dSeen) && ++cFound <= 8) {
        char ach[320];
        std::snprintf(ach, sizeof ach,
                      "rate %a hours %a insurance %a factor %a weeks %d exemptions %d state "
                      "tax %a status %u cycle %u: %s expected %a, saw %a\n",
                      p.dRate, p.dHours, p.dInsurance, p.dFactor, p.sWeeks, p.sExemptions,
                      p.dStateTax, (unsigned)p.idStatus, (unsigned)p.idPayCycle, apszFigureNames[j],
                      dExpected, dSeen);
        sShown += ach;
      }
    }
  }
  EXPECT_EQ(cFound, 0) << sShown;
}

#endif  // X87_REFERENCE

}  // namespace
