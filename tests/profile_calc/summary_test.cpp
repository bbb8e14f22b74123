// Tests of ComputeEarningsSummary: every figure bit for bit for the reference profiles, and the
// "%.2f" texts for profiles far outside any real setting.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "calc/summary.h"
#include "calc/withholding.h"
#include "profile/profile.h"
#include "profile_globals.h"

namespace {

const char *const apszFigureNames[17] = {
    "dBilling",      "dSalary",        "dEmpFICA",       "dFederal",       "dState",
    "dCheck",        "dAnnualBilling", "dAnnualSalary",  "dAnnualCheck",   "dAnnualMedical",
    "dAnnualEmpFICA", "dSocSec",       "dMedicare",      "dMonthlySalary", "dMonthlyCheck",
    "dBalanceAnnual", "dBalanceMonthly"};

// The figures in field order, which is the order of EARNINGSSUMMARY.
void Figures(const EARNINGSSUMMARY &s, double ad[17]) {
  const double adFields[17] = {
      s.dBilling,       s.dSalary,        s.dEmpFICA,       s.dFederal,      s.dState,
      s.dCheck,         s.dAnnualBilling, s.dAnnualSalary,  s.dAnnualCheck,  s.dAnnualMedical,
      s.dAnnualEmpFICA, s.dSocSec,        s.dMedicare,      s.dMonthlySalary, s.dMonthlyCheck,
      s.dBalanceAnnual, s.dBalanceMonthly};
  std::memcpy(ad, adFields, sizeof adFields);
}

std::string Shown(double d) {
  char achText[40];
  FormatFixed2(achText, sizeof achText, d);
  return achText;
}

struct PROFILEINPUT {
  PROFILETEXTS asTexts;
  ULONG idStatus, idPayCycle;
};

// What the Earnings Summary does: refresh the values from the texts, then compute.
void Summarize(const PROFILEINPUT &t) {
  profile = PAYPROFILE{};
  SetProfileTexts(t.asTexts);
  profile.idStatus = t.idStatus;
  profile.idPayCycle = t.idPayCycle;
  RefreshProfileValues();
  summary = EARNINGSSUMMARY{};
  ComputeEarningsSummary();
}

const PROFILEINPUT ptDefault = {asStartTexts, IDR_MARRIEDJOINT, IDR_BIWEEKLY};

struct EXACTCASE {
  const char *pszCase;
  PROFILEINPUT texts;
  EARNINGSSUMMARY expected;   // exact binary64 figures
  const char *apszShown[17];  // as the summary shows them
};

const EXACTCASE aExactCases[] = {
    {"default profile",
     ptDefault,
     {2000.0, 1635.2, 125.09279766082764, 225.73600000000002, 49.056, 1235.3152023391724, 50000.0,
      40880.0, 30882.88005847931, 6000.0, 3127.319941520691, 101.38239834308625,
      23.710399317741395, 3406.6666666666665, 2573.573338206609, -7.319941520690918,
      -0.6099951267242432},
     {"2000.00", "1635.20", "125.09", "225.74", "49.06", "1235.32", "50000.00", "40880.00",
      "30882.88", "6000.00", "3127.32", "101.38", "23.71", "3406.67", "2573.57", "-7.32",
      "-0.61"}},
    {"factor 0",
     {{"25.00", "80.00", "500.00", "0", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {2000.0, 2000.0, 0.0, 327.88, 60.0, 1459.1200028610228, 50000.0, 50000.0, 36478.000071525574,
      6000.0, 0.0, 123.99999797344208, 28.999999165534973, 4166.666666666667, 3039.8333392937975,
      -6000.0, -500.0},
     {"2000.00", "2000.00", "0.00", "327.88", "60.00", "1459.12", "50000.00", "50000.00",
      "36478.00", "6000.00", "0.00", "124.00", "29.00", "4166.67", "3039.83", "-6000.00",
      "-500.00"}},
    {"weeks 0",
     {{"25.00", "80.00", "500.00", "0.8176", "0", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {2000.0, 1635.2, 125.09279766082764, 225.73600000000002, 49.056, 1235.3152023391724, 0.0, 0.0,
      0.0, 6000.0, 0.0, 101.38239834308625, 23.710399317741395, 0.0, 0.0, -6000.0, -500.0},
     {"2000.00", "1635.20", "125.09", "225.74", "49.06", "1235.32", "0.00", "0.00", "0.00",
      "6000.00", "0.00", "101.38", "23.71", "0.00", "0.00", "-6000.00", "-500.00"}},
    {"weekly, single, one exemption",
     {{"15.50", "40", "100.00", "1", "52", "1", "0.05"}, IDR_SINGLE, IDR_WEEKLY},
     {620.0, 620.0, 47.429999113082886, 97.2256, 31.0, 444.34440088691713, 32240.0, 32240.0,
      23105.90884611969, 1200.0, 2466.35995388031, 38.439999371767044, 8.989999741315842,
      2686.6666666666665, 1925.4924038433076, -3666.35995388031, -305.5299961566925},
     {"620.00", "620.00", "47.43", "97.23", "31.00", "444.34", "32240.00", "32240.00",
      "23105.91", "1200.00", "2466.36", "38.44", "8.99", "2686.67", "1925.49", "-3666.36",
      "-305.53"}},
    {"rate 10, one hour: the binary32 Medicare rate shows",
     {{"10.00", "1", "0", "0", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {10.0, 10.0, 0.0, 0.0, 0.3, 8.935000014305114, 250.0, 250.0, 223.37500035762784, 0.0, 0.0,
      0.6199999898672104, 0.14499999582767487, 20.833333333333332, 18.614583363135655, 0.0, 0.0},
     {"10.00", "10.00", "0.00", "0.00", "0.30", "8.94", "250.00", "250.00", "223.38", "0.00",
      "0.00", "0.62", "0.14", "20.83", "18.61", "0.00", "0.00"}},
    {"rate 12.50, one hour: the binary32 social security rate shows",
     {{"12.50", "1", "0", "0", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {12.5, 12.5, 0.0, 0.0, 0.375, 11.168750017881393, 312.5, 312.5, 279.21875044703484, 0.0, 0.0,
      0.774999987334013, 0.18124999478459358, 26.041666666666668, 23.26822920391957, 0.0, 0.0},
     {"12.50", "12.50", "0.00", "0.00", "0.38", "11.17", "312.50", "312.50", "279.22", "0.00",
      "0.00", "0.77", "0.18", "26.04", "23.27", "0.00", "0.00"}},
};

TEST(EarningsSummary, ReferenceProfilesGiveEveryFigureBitForBit) {
  for (const EXACTCASE &c : aExactCases) {
    SCOPED_TRACE(c.pszCase);
    Summarize(c.texts);
    double adGot[17], adExpected[17];
    Figures(summary, adGot);
    Figures(c.expected, adExpected);
    for (int i = 0; i < 17; ++i) {
      EXPECT_EQ(adGot[i], adExpected[i]) << apszFigureNames[i];
      EXPECT_EQ(Shown(adGot[i]), c.apszShown[i]) << apszFigureNames[i];
    }
  }
}

TEST(EarningsSummary, StatusAndCycleComeFromTheValuesAndAreKept) {
  Summarize(ptDefault);
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT);
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);
  EXPECT_EQ(profile.dFactor, 0.8176);
  // Refreshing again and recomputing overwrites the figures with the same values.
  summary.dCheck = 1.0;
  ComputeEarningsSummary();
  EXPECT_EQ(summary.dCheck, 1235.3152023391724);
}

TEST(EarningsSummary, NegativeZeroFactorCountsAsZero) {
  PROFILEINPUT t = ptDefault;
  t.asTexts[3] = "-0";
  Summarize(t);
  EXPECT_EQ(summary.dSalary, 2000.0);
  EXPECT_EQ(summary.dEmpFICA, 0.0);
  EXPECT_EQ(summary.dCheck, 1459.1200028610228);
}

struct TEXTCASE {
  const char *pszCase;
  PROFILEINPUT texts;
  const char *apszShown[17];
};

// Beyond the range of binary64 a figure is an infinity of its sign; an undefined one (an
// infinity times 0 or less itself, a not-a-number input, no withholding defined) shows "nan".
const TEXTCASE aAbsurdCases[] = {
    {"hours 1e999",
     {{"25.00", "1e999", "500.00", "0.8176", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"infinity", "infinity", "infinity", "infinity", "infinity", "nan", "infinity", "infinity",
      "nan", "6000.00", "infinity", "infinity", "infinity", "infinity", "nan", "nan", "nan"}},
    {"billing past the range",
     {{"1e300", "1e300", "500.00", "0.8176", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"infinity", "infinity", "infinity", "infinity", "infinity", "nan", "infinity", "infinity",
      "nan", "6000.00", "infinity", "infinity", "infinity", "infinity", "nan", "nan", "nan"}},
    {"hours -1e999, factor 0",
     {{"25.00", "-1e999", "500.00", "0", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"-infinity", "-infinity", "0.00", "0.00", "-infinity", "nan", "-infinity", "-infinity",
      "nan", "6000.00", "0.00", "-infinity", "-infinity", "-infinity", "nan", "nan", "nan"}},
    {"hours 1e999, weeks 0",
     {{"25.00", "1e999", "500.00", "0.8176", "0", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"infinity", "infinity", "infinity", "infinity", "infinity", "nan", "nan", "nan", "nan",
      "6000.00", "nan", "infinity", "infinity", "nan", "nan", "nan", "nan"}},
    {"insurance 1e999",
     {{"25.00", "80.00", "1e999", "0.8176", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"2000.00", "1635.20", "125.09", "225.74", "49.06", "1235.32", "50000.00", "40880.00",
      "30882.88", "infinity", "3127.32", "101.38", "23.71", "3406.67", "2573.57", "-infinity",
      "-infinity"}},
    {"letters for the rate",
     {{"abc", "80.00", "500.00", "0.8176", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "6000.00", "0.00",
      "0.00", "0.00", "0.00", "0.00", "-6000.00", "-500.00"}},
    {"factor NaN",
     {{"25.00", "80.00", "500.00", "NaN", "25", "0", ".03"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"2000.00", "nan", "nan", "nan", "nan", "nan", "50000.00", "nan", "nan", "6000.00", "nan",
      "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"state tax -nan",
     {{"25.00", "80.00", "500.00", "0.8176", "25", "0", "-nan"}, IDR_MARRIEDJOINT, IDR_BIWEEKLY},
     {"2000.00", "1635.20", "125.09", "225.74", "nan", "nan", "50000.00", "40880.00", "nan",
      "6000.00", "3127.32", "101.38", "23.71", "3406.67", "nan", "-7.32", "-0.61"}},
    {"filing status 0",
     {{"25.00", "80.00", "500.00", "0.8176", "25", "0", ".03"}, 0, IDR_BIWEEKLY},
     {"2000.00", "1635.20", "125.09", "nan", "49.06", "nan", "50000.00", "40880.00", "nan",
      "6000.00", "3127.32", "101.38", "23.71", "3406.67", "nan", "-7.32", "-0.61"}},
    {"pay cycle 0",
     {{"25.00", "80.00", "500.00", "0.8176", "25", "0", ".03"}, IDR_MARRIEDJOINT, 0},
     {"2000.00", "1635.20", "125.09", "nan", "49.06", "nan", "50000.00", "40880.00", "nan",
      "6000.00", "3127.32", "101.38", "23.71", "3406.67", "nan", "-7.32", "-0.61"}},
};

TEST(EarningsSummary, AbsurdProfilesShowInfinityOrNan) {
  for (const TEXTCASE &c : aAbsurdCases) {
    SCOPED_TRACE(c.pszCase);
    Summarize(c.texts);
    double adGot[17];
    Figures(summary, adGot);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Shown(adGot[i]), c.apszShown[i]) << apszFigureNames[i];
  }
}

}  // namespace
