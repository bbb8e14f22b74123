// summary.h: the figures of the Earnings Summary and ComputeEarningsSummary, which computes
// them from the global profile.
#pragma once

// The seventeen figures, in the order they are computed.
typedef struct {
  double dBilling;         // billing per pay period
  double dSalary;          // salary per pay period
  double dEmpFICA;         // employer's social security and Medicare per pay period
  double dFederal;         // federal withholding per pay period
  double dState;           // state withholding per pay period
  double dCheck;           // check (net pay) per pay period
  double dAnnualBilling;   // billing per year
  double dAnnualSalary;    // salary per year
  double dAnnualCheck;     // check per year
  double dAnnualMedical;   // insurance per year
  double dAnnualEmpFICA;   // employer's social security and Medicare per year
  double dSocSec;          // employee's social security per pay period
  double dMedicare;        // employee's Medicare per pay period
  double dMonthlySalary;   // salary per month
  double dMonthlyCheck;    // check per month
  double dBalanceAnnual;   // employer balance per year
  double dBalanceMonthly;  // employer balance per month
} EARNINGSSUMMARY;

extern EARNINGSSUMMARY summary;  // the figures of the last computation

// Overwrites every figure of summary from profile; calls ComputeFederalWithholding once.
// Nothing is checked: infinities and not-a-numbers flow through the formulas as IEEE 754
// arithmetic gives them (an infinity times 0 is a not-a-number, shown as "nan").
void ComputeEarningsSummary(void);
