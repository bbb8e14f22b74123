// Tests of the withholding constants and ComputeFederalWithholding.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "calc/withholding.h"
#include "profile/profile.h"

namespace {

std::string Shown(double d) {
  char achText[32];
  FormatFixed2(achText, sizeof achText, d);
  return achText;
}

double Withholding(ULONG idPayCycle, ULONG idStatus, SHORT sExemptions, double dSalary) {
  profile = PAYPROFILE{};
  profile.idPayCycle = idPayCycle;
  profile.idStatus = idStatus;
  profile.sExemptions = sExemptions;
  return ComputeFederalWithholding(dSalary);
}

TEST(WithholdingConstants, RatesAreTheWidenedBinary32Values) {
  EXPECT_EQ(dSocSecRate, (double)0.062f);
  EXPECT_EQ(dMedicareRate, (double)0.0145f);
  EXPECT_NE(dSocSecRate, 0.062);
  EXPECT_NE(dMedicareRate, 0.0145);
  EXPECT_EQ(dRateLimit, 999999.0);
  EXPECT_EQ(dMonthsPerYear, 12.0);
  EXPECT_EQ(dRate15, 0.15);
  EXPECT_EQ(dRate28, 0.28);
  EXPECT_EQ(dRate31, 0.31);
}

TEST(WithholdingConstants, TablesHoldTheDecimalValues) {
  const double adExpected[4] = {44.23, 88.46, 95.83, 191.67};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(adAllowance[i], adExpected[i]) << "allowance " << i;
  EXPECT_EQ(AllowanceOfPayCycle(IDR_WEEKLY), 44.23);
  EXPECT_EQ(AllowanceOfPayCycle(IDR_BIWEEKLY), 88.46);
  EXPECT_EQ(AllowanceOfPayCycle(IDR_SEMIMONTHLY), 95.83);
  EXPECT_EQ(AllowanceOfPayCycle(IDR_MONTHLY), 191.67);
  EXPECT_TRUE(std::isnan(AllowanceOfPayCycle(0)));

  // The bases are the decimal constants, not products worked out in binary64.
  const BRACKETBLOCK* pblk = BracketBlockOf(IDR_MONTHLY, IDR_SINGLE);
  ASSERT_NE(pblk, nullptr);
  EXPECT_EQ(pblk->dBase28, 253.80);
  EXPECT_NE(pblk->dBase28, 0.15 * (1896 - 204));
  EXPECT_EQ(pblk->dBase31, 830.04);
  for (const BRACKETBLOCK& blk : aBracketBlocks) {
    EXPECT_LT(blk.dLower, blk.dMiddle);
    EXPECT_LT(blk.dMiddle, blk.dTop);
    EXPECT_NEAR(blk.dBase28, 0.15 * (blk.dMiddle - blk.dLower), 1e-9);
    EXPECT_NEAR(blk.dBase31, blk.dBase28 + 0.28 * (blk.dTop - blk.dMiddle), 1e-9);
  }
}

TEST(WithholdingConstants, StatusChoosesTheTableAndCycleTheRow) {
  const struct {
    ULONG idPayCycle, idStatus;
    double dLower;
    // clang-format off
  } aCases[] = {
      {IDR_MONTHLY, IDR_SINGLE, 204},           {IDR_MONTHLY, IDR_MARRIEDJOINT, 500},
      {IDR_SEMIMONTHLY, IDR_MARRIEDSEPARATE, 102}, {IDR_SEMIMONTHLY, IDR_MARRIEDJOINT, 250},
      {IDR_BIWEEKLY, IDR_HEADOFHOUSEHOLD, 94},  {IDR_BIWEEKLY, IDR_MARRIEDJOINT, 231},
      {IDR_WEEKLY, IDR_SINGLE, 47},             {IDR_WEEKLY, IDR_MARRIEDJOINT, 115},
  };
  // clang-format on
  for (const auto& c : aCases) {
    const BRACKETBLOCK* pblk = BracketBlockOf(c.idPayCycle, c.idStatus);
    ASSERT_NE(pblk, nullptr) << c.idPayCycle << "/" << c.idStatus;
    EXPECT_EQ(pblk->dLower, c.dLower) << c.idPayCycle << "/" << c.idStatus;
  }
}

// The figures before display: exact binary64 results of the extended-precision formulas (where
// the decimal given is not itself the binary64 value, the nearest one is noted).
TEST(FederalWithholding, GivesTheScheduleFigures) {
  const struct {
    ULONG idPayCycle, idStatus;
    SHORT sExemptions;
    double dSalary;
    double dExpected;
    const char* pszShown;
  } aCases[] = {
      {IDR_WEEKLY, IDR_SINGLE, 0, 47.00, 0.0, "0.00"},
      {IDR_WEEKLY, IDR_SINGLE, 0, 47.01, 0.0014999999999997014, "0.00"},  // 0.0015
      {IDR_WEEKLY, IDR_SINGLE, 0, 438.00, 58.65, "58.65"},
      {IDR_WEEKLY, IDR_SINGLE, 0, 913.00, 191.65, "191.65"},
      {IDR_WEEKLY, IDR_SINGLE, 0, 1000.00, 218.62, "218.62"},
      {IDR_MONTHLY, IDR_SINGLE, 0, 3954.00, 830.04000000000008, "830.04"},
      {IDR_MONTHLY, IDR_SINGLE, 0, 4000.00, 844.30, "844.30"},
      {IDR_MONTHLY, IDR_MARRIEDJOINT, 0, 7000.00, 1470.30, "1470.30"},
      {IDR_SEMIMONTHLY, IDR_SINGLE, 0, 2000.00, 422.15, "422.15"},
      {IDR_SEMIMONTHLY, IDR_MARRIEDJOINT, 1, 2000.00, 281.68760000000003, "281.69"},  // 281.6876
      {IDR_BIWEEKLY, IDR_SINGLE, 2, 1000.00, 109.36200000000001, "109.36"},           // 109.362
      {IDR_BIWEEKLY, IDR_MARRIEDJOINT, 0, 1635.20, 225.73600000000002, "225.74"},     // 225.736
      {IDR_WEEKLY, IDR_MARRIEDJOINT, -1, 100.00, 4.3844999999999983, "4.38"},         // 4.3845
      {IDR_BIWEEKLY, IDR_SINGLE, 5, 100.00, 0.0, "0.00"},
      // In plain binary64, (998.40 - 231) x 0.15 is 115.11, a unit above.
      {IDR_BIWEEKLY, IDR_MARRIEDJOINT, 0, 998.40, 115.10999999999999, "115.11"},
  };
  for (const auto& c : aCases) {
    for (ULONG idStatus : {c.idStatus, (ULONG)IDR_MARRIEDSEPARATE, (ULONG)IDR_HEADOFHOUSEHOLD}) {
      if (c.idStatus == IDR_MARRIEDJOINT && idStatus != c.idStatus) continue;
      double d = Withholding(c.idPayCycle, idStatus, c.sExemptions, c.dSalary);
      char szCase[96];
      std::snprintf(szCase, sizeof szCase, "cycle %u status %u exemptions %d salary %.2f",
                    (unsigned)c.idPayCycle, (unsigned)idStatus, c.sExemptions, c.dSalary);
      EXPECT_EQ(d, c.dExpected) << szCase;
      EXPECT_EQ(Shown(d), c.pszShown) << szCase;
    }
  }
}

TEST(FederalWithholding, TakesTheTaxableAmountAsStoredBinary64) {
  // Semi-Monthly, married, one exemption: 1000 - 95.83 rounded to binary64 before the bracket
  // formula; kept in extended precision it would give 98.1255.
  EXPECT_EQ(Withholding(IDR_SEMIMONTHLY, IDR_MARRIEDJOINT, 1, 1000.0), 98.12549999999999);
}

TEST(FederalWithholding, UnorderedAndInfiniteAmounts) {
  const double dInf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(
      std::isnan(Withholding(IDR_WEEKLY, IDR_SINGLE, 0, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(Withholding(IDR_WEEKLY, IDR_SINGLE, 0, dInf), dInf);
  EXPECT_EQ(Withholding(IDR_WEEKLY, IDR_SINGLE, 0, -dInf), 0.0);
  EXPECT_EQ(Withholding(IDR_WEEKLY, IDR_SINGLE, -32768, 0.0),
            Withholding(IDR_WEEKLY, IDR_SINGLE, 0, 32768 * 44.23));
}

// No withholding is defined for an unknown filing status or pay cycle: a quiet not-a-number.
TEST(FederalWithholding, UnknownStatusOrCycleGivesNotANumber) {
  const struct {
    ULONG idPayCycle, idStatus;
  } aCases[] = {{0, 0},
                {IDR_BIWEEKLY, 0},
                {0, IDR_MARRIEDJOINT},
                {2219, IDR_SINGLE},
                {IDR_WEEKLY, 2216},
                {IDR_MONTHLY, 0xFFFFFFFFu}};
  for (const auto& c : aCases) {
    double d = Withholding(c.idPayCycle, c.idStatus, 0, 1000.0);
    EXPECT_TRUE(std::isnan(d)) << c.idPayCycle << "/" << c.idStatus << " gave " << d;
    EXPECT_EQ(Shown(d), "nan");
  }
}

}  // namespace
