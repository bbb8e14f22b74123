// summary.cpp: ComputeEarningsSummary. Each formula runs in long double and is rounded to
// binary64 once, where its figure is stored; sWeeks enters as an exact integer.
#include "calc/summary.h"

#include "calc/extended_precision.h"
#include "calc/withholding.h"
#include "profile/profile.h"

EARNINGSSUMMARY summary;

void ComputeEarningsSummary(void) {
  const PAYPROFILE &p = profile;
  EARNINGSSUMMARY &s = summary;
  const long double xWeeks = p.sWeeks;  // exact

  s.dBilling = Stored(Widen(p.dRate) * Widen(p.dHours));

  if (p.dFactor == 0.0) {  // -0 counts as 0; a not-a-number factor does not
    s.dSalary = s.dBilling;
    s.dEmpFICA = 0.0;
  } else {
    s.dSalary = Stored(Widen(s.dBilling) * Widen(p.dFactor));
    s.dEmpFICA =
        Stored(Widen(s.dSalary) * Widen(dSocSecRate) + Widen(s.dSalary) * Widen(dMedicareRate));
  }

  s.dFederal = ComputeFederalWithholding(s.dSalary);
  s.dState = Stored(Widen(s.dSalary) * Widen(p.dStateTax));
  // The employee's social security and Medicare formed afresh, not taken from their fields.
  s.dCheck = Stored(
      Widen(s.dSalary) -
      (((Widen(s.dFederal) + Widen(s.dState)) + Widen(s.dSalary) * Widen(dSocSecRate)) +
       Widen(s.dSalary) * Widen(dMedicareRate)));

  s.dAnnualBilling = Stored(xWeeks * Widen(s.dBilling));
  s.dAnnualSalary = Stored(xWeeks * Widen(s.dSalary));
  s.dAnnualCheck = Stored(xWeeks * Widen(s.dCheck));
  s.dAnnualMedical = Stored(Widen(p.dInsurance) * Widen(dMonthsPerYear));  // insurance is monthly
  s.dAnnualEmpFICA = Stored(xWeeks * Widen(s.dEmpFICA));
  s.dSocSec = Stored(Widen(s.dSalary) * Widen(dSocSecRate));
  s.dMedicare = Stored(Widen(s.dSalary) * Widen(dMedicareRate));
  s.dMonthlySalary = Stored(Widen(s.dAnnualSalary) / Widen(dMonthsPerYear));
  // The yearly check afresh, unrounded, not the stored dAnnualCheck.
  s.dMonthlyCheck = Stored((xWeeks * Widen(s.dCheck)) / Widen(dMonthsPerYear));
  s.dBalanceAnnual =
      Stored(Widen(s.dAnnualBilling) -
             ((Widen(s.dAnnualSalary) + Widen(s.dAnnualMedical)) + Widen(s.dAnnualEmpFICA)));
  s.dBalanceMonthly = Stored(Widen(s.dBalanceAnnual) / Widen(dMonthsPerYear));
}
