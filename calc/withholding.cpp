// withholding.cpp: ComputeFederalWithholding. Intermediates are extended precision; the taxable
// amount and the result are rounded to binary64 where they are stored, once each.
#include "calc/withholding.h"

#include <limits>

#include "calc/extended_precision.h"

double AllowanceOfPayCycle(ULONG idPayCycle) {
  switch (idPayCycle) {
    case IDR_WEEKLY: return adAllowance[0];
    case IDR_BIWEEKLY: return adAllowance[1];
    case IDR_SEMIMONTHLY: return adAllowance[2];
    case IDR_MONTHLY: return adAllowance[3];
  }
  return std::numeric_limits<double>::quiet_NaN();
}

const BRACKETBLOCK* BracketBlockOf(ULONG idPayCycle, ULONG idStatus) {
  int iCycle;
  switch (idPayCycle) {
    case IDR_MONTHLY: iCycle = 0; break;
    case IDR_SEMIMONTHLY: iCycle = 1; break;
    case IDR_BIWEEKLY: iCycle = 2; break;
    case IDR_WEEKLY: iCycle = 3; break;
    default: return nullptr;
  }
  int iTable;
  switch (idStatus) {
    case IDR_SINGLE:
    case IDR_MARRIEDSEPARATE:
    case IDR_HEADOFHOUSEHOLD: iTable = 0; break;
    case IDR_MARRIEDJOINT: iTable = 1; break;
    default: return nullptr;
  }
  return &aBracketBlocks[2 * iCycle + iTable];
}

double ComputeFederalWithholding(double dSalary) {
  const BRACKETBLOCK* pblk = BracketBlockOf(profile.idPayCycle, profile.idStatus);
  if (!pblk) return std::numeric_limits<double>::quiet_NaN();  // no withholding is defined
  const double dAllowance = AllowanceOfPayCycle(profile.idPayCycle);

  const EXTENDED xExemptions = Widen(profile.sExemptions);  // exact
  const double dTaxable =
      Stored(Subtract(Widen(dSalary), Multiply(xExemptions, Widen(dAllowance))));

  // Ordered comparisons: a not-a-number taxable amount passes none and takes the last bracket.
  if (dTaxable <= pblk->dLower) return 0.0;
  if (dTaxable <= pblk->dMiddle)
    return Stored(Multiply(Subtract(Widen(dTaxable), Widen(pblk->dLower)), Widen(dRate15)));
  if (dTaxable <= pblk->dTop)
    return Stored(Add(Multiply(Subtract(Widen(dTaxable), Widen(pblk->dMiddle)), Widen(dRate28)),
                      Widen(pblk->dBase28)));
  return Stored(Add(Multiply(Subtract(Widen(dTaxable), Widen(pblk->dTop)), Widen(dRate31)),
                    Widen(pblk->dBase31)));
}
