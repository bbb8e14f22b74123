// withholding.h: the program's numeric constants, the withholding tables and
// ComputeFederalWithholding, the federal income tax of one pay period by the percentage method.
#pragma once

#include "profile/profile.h"

// Constants read by name elsewhere.
inline constexpr double dRateLimit = 999999;
// The binary32 values nearest 0.062 and 0.0145, widened: not the binary64 values nearest them.
inline constexpr double dSocSecRate = 0.061999998986721038818359375;
inline constexpr double dMedicareRate = 0.014499999582767486572265625;
inline constexpr double dMonthsPerYear = 12;

// The bracket rates.
inline constexpr double dRate15 = 0.15;
inline constexpr double dRate28 = 0.28;
inline constexpr double dRate31 = 0.31;

// Allowance per exemption: 2300.00 a year over the periods of each pay cycle, in cents.
// Index 0 Weekly, 1 Bi-Weekly, 2 Semi-Monthly, 3 Monthly.
inline constexpr double adAllowance[4] = {44.23, 88.46, 95.83, 191.67};

// One withholding schedule. The bases are table constants, not derived from the thresholds.
typedef struct {
  double dLower;   // up to and including this taxable amount nothing is withheld
  double dMiddle;  // upper end of the 15 % bracket
  double dTop;     // upper end of the 28 % bracket; above it 31 %
  double dBase28;  // withholding at dMiddle
  double dBase31;  // withholding at dTop
} BRACKETBLOCK;

// Per pay cycle (Monthly, Semi-Monthly, Bi-Weekly, Weekly) the single, then the married table.
inline constexpr BRACKETBLOCK aBracketBlocks[8] = {
    {204, 1896, 3954, 253.80, 830.04},   // Monthly, single
    {500, 3292, 6558, 418.80, 1333.28},  // Monthly, married
    {102, 948, 1977, 126.90, 415.02},    // Semi-Monthly, single
    {250, 1646, 3279, 209.40, 666.64},   // Semi-Monthly, married
    {94, 875, 1825, 117.15, 383.15},     // Bi-Weekly, single
    {231, 1519, 3027, 193.20, 615.44},   // Bi-Weekly, married
    {47, 438, 913, 58.65, 191.65},       // Weekly, single
    {115, 760, 1513, 96.75, 307.59},     // Weekly, married
};

// The allowance per exemption of a pay cycle; dAllowance, the allowance in effect, is
// AllowanceOfPayCycle(profile.idPayCycle). A quiet not-a-number for an unknown pay cycle.
double AllowanceOfPayCycle(ULONG idPayCycle);

// The schedule for a pay cycle and filing status, or a null pointer when either id is not one
// of the listed ones.
const BRACKETBLOCK* BracketBlockOf(ULONG idPayCycle, ULONG idStatus);

// The withholding for dSalary, one period's salary as stored, with the profile's exemptions,
// filing status and pay cycle. A filing status or pay cycle outside the listed ids has no
// withholding: the result is then a quiet not-a-number, which the summary shows as "nan"
// rather than a made-up amount.
double ComputeFederalWithholding(double dSalary);
