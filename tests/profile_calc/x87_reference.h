// x87_reference.h: the withholding and summary formulas in the x87's own long double, the
// oracle the software extended arithmetic is held to on x86-64 (tests, fuzz target, bench).
// Only where long double is the x87 format; elsewhere X87_REFERENCE is 0 and nothing is here.
#pragma once

#include <cfloat>

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define X87_REFERENCE 1

#include <cmath>
#include <cstring>
#include <limits>

#include "calc/extended_precision.h"
#include "calc/summary.h"
#include "calc/withholding.h"
#include "profile/profile.h"

// An extended value as the x87's long double, and back: the same 80 bits.
inline long double X87Value(EXTENDED x) {
  unsigned char ab[sizeof(long double)] = {};
  std::memcpy(ab, &x.ullSignificand, 8);
  std::memcpy(ab + 8, &x.usSignExponent, 2);
  long double v;
  std::memcpy(&v, ab, sizeof v);
  return v;
}

inline EXTENDED ExtendedOf(long double v) {
  unsigned char ab[sizeof(long double)];
  std::memcpy(ab, &v, sizeof v);
  EXTENDED x;
  std::memcpy(&x.ullSignificand, ab, 8);
  std::memcpy(&x.usSignExponent, ab + 8, 2);
  return x;
}

// Stored as the program stores it: one rounding, and the plain quiet NaN for an undefined value.
inline double X87Stored(long double x) {
  if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
  return (double)x;
}

inline double X87FederalWithholding(const PAYPROFILE& p, double dSalary) {
  const BRACKETBLOCK* pblk = BracketBlockOf(p.idPayCycle, p.idStatus);
  if (!pblk) return std::numeric_limits<double>::quiet_NaN();
  const long double xAllowance = AllowanceOfPayCycle(p.idPayCycle);
  const long double xExemptions = p.sExemptions;
  const double dTaxable = X87Stored((long double)dSalary - xExemptions * xAllowance);
  if (dTaxable <= pblk->dLower) return 0.0;
  if (dTaxable <= pblk->dMiddle)
    return X87Stored(((long double)dTaxable - pblk->dLower) * (long double)dRate15);
  if (dTaxable <= pblk->dTop)
    return X87Stored(((long double)dTaxable - pblk->dMiddle) * (long double)dRate28 +
                     (long double)pblk->dBase28);
  return X87Stored(((long double)dTaxable - pblk->dTop) * (long double)dRate31 +
                   (long double)pblk->dBase31);
}

inline void X87EarningsSummary(const PAYPROFILE& p, EARNINGSSUMMARY& s) {
  typedef long double X;
  const X xWeeks = p.sWeeks;
  s.dBilling = X87Stored((X)p.dRate * (X)p.dHours);
  if (p.dFactor == 0.0) {
    s.dSalary = s.dBilling;
    s.dEmpFICA = 0.0;
  } else {
    s.dSalary = X87Stored((X)s.dBilling * (X)p.dFactor);
    s.dEmpFICA = X87Stored((X)s.dSalary * (X)dSocSecRate + (X)s.dSalary * (X)dMedicareRate);
  }
  s.dFederal = X87FederalWithholding(p, s.dSalary);
  s.dState = X87Stored((X)s.dSalary * (X)p.dStateTax);
  s.dCheck =
      X87Stored((X)s.dSalary - ((((X)s.dFederal + (X)s.dState) + (X)s.dSalary * (X)dSocSecRate) +
                                (X)s.dSalary * (X)dMedicareRate));
  s.dAnnualBilling = X87Stored(xWeeks * (X)s.dBilling);
  s.dAnnualSalary = X87Stored(xWeeks * (X)s.dSalary);
  s.dAnnualCheck = X87Stored(xWeeks * (X)s.dCheck);
  s.dAnnualMedical = X87Stored((X)p.dInsurance * (X)dMonthsPerYear);
  s.dAnnualEmpFICA = X87Stored(xWeeks * (X)s.dEmpFICA);
  s.dSocSec = X87Stored((X)s.dSalary * (X)dSocSecRate);
  s.dMedicare = X87Stored((X)s.dSalary * (X)dMedicareRate);
  s.dMonthlySalary = X87Stored((X)s.dAnnualSalary / (X)dMonthsPerYear);
  s.dMonthlyCheck = X87Stored((xWeeks * (X)s.dCheck) / (X)dMonthsPerYear);
  s.dBalanceAnnual = X87Stored((X)s.dAnnualBilling -
                               (((X)s.dAnnualSalary + (X)s.dAnnualMedical) + (X)s.dAnnualEmpFICA));
  s.dBalanceMonthly = X87Stored((X)s.dBalanceAnnual / (X)dMonthsPerYear);
}

#else
#define X87_REFERENCE 0
#endif
