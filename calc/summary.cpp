// summary.cpp: ComputeEarningsSummary. Each formula runs in extended precision and is rounded
// to binary64 once, where its figure is stored; sWeeks enters as an exact integer.
#include "calc/summary.h"

#include "calc/extended_precision.h"
#include "calc/withholding.h"
#include "profile/profile.h"

EARNINGSSUMMARY summary;

void ComputeEarningsSummary(void) {
  const PAYPROFILE& p = profile;
  EARNINGSSUMMARY& s = summary;
  const EXTENDED xWeeks = Widen(p.sWeeks);  // exact
  const EXTENDED xMonthsPerYear = Widen(dMonthsPerYear);

  s.dBilling = Stored(Multiply(Widen(p.dRate), Widen(p.dHours)));

  if (p.dFactor == 0.0) {  // -0 counts as 0; a not-a-number factor does not
    s.dSalary = s.dBilling;
    s.dEmpFICA = 0.0;
  } else {
    s.dSalary = Stored(Multiply(Widen(s.dBilling), Widen(p.dFactor)));
    s.dEmpFICA = Stored(Add(Multiply(Widen(s.dSalary), Widen(dSocSecRate)),
                            Multiply(Widen(s.dSalary), Widen(dMedicareRate))));
  }

  s.dFederal = ComputeFederalWithholding(s.dSalary);
  s.dState = Stored(Multiply(Widen(s.dSalary), Widen(p.dStateTax)));
  // The employee's social security and Medicare formed afresh, not taken from their fields.
  const EXTENDED xSocSec = Multiply(Widen(s.dSalary), Widen(dSocSecRate));
  const EXTENDED xMedicare = Multiply(Widen(s.dSalary), Widen(dMedicareRate));
  s.dCheck = Stored(Subtract(
      Widen(s.dSalary), Add(Add(Add(Widen(s.dFederal), Widen(s.dState)), xSocSec), xMedicare)));

  s.dAnnualBilling = Stored(Multiply(xWeeks, Widen(s.dBilling)));
  s.dAnnualSalary = Stored(Multiply(xWeeks, Widen(s.dSalary)));
  s.dAnnualCheck = Stored(Multiply(xWeeks, Widen(s.dCheck)));
  s.dAnnualMedical = Stored(Multiply(Widen(p.dInsurance), xMonthsPerYear));  // insurance is monthly
  s.dAnnualEmpFICA = Stored(Multiply(xWeeks, Widen(s.dEmpFICA)));
  s.dSocSec = Stored(Multiply(Widen(s.dSalary), Widen(dSocSecRate)));
  s.dMedicare = Stored(Multiply(Widen(s.dSalary), Widen(dMedicareRate)));
  s.dMonthlySalary = Stored(Divide(Widen(s.dAnnualSalary), xMonthsPerYear));
  // The yearly check afresh, unrounded, not the stored dAnnualCheck.
  s.dMonthlyCheck = Stored(Divide(Multiply(xWeeks, Widen(s.dCheck)), xMonthsPerYear));
  s.dBalanceAnnual = Stored(
      Subtract(Widen(s.dAnnualBilling),
               Add(Add(Widen(s.dAnnualSalary), Widen(s.dAnnualMedical)), Widen(s.dAnnualEmpFICA))));
  s.dBalanceMonthly = Stored(Divide(Widen(s.dBalanceAnnual), xMonthsPerYear));
}
