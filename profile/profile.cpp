// profile.cpp: the pay profile's globals (the values, zero at start, and the seven texts with
// their start texts) and the two operations that bring one form in line with the other.
#include "profile/profile.h"

PAYPROFILE profile;

char szRate[CB_DECIMALTEXT] = SZ_STARTRATE;
char szHours[CB_DECIMALTEXT] = SZ_STARTHOURS;
char szInsurance[CB_DECIMALTEXT] = SZ_STARTINSURANCE;
char szFactor[CB_DECIMALTEXT] = SZ_STARTFACTOR;
char szWeeks[CB_INTEGERTEXT] = SZ_STARTWEEKS;
char szExemptions[CB_INTEGERTEXT] = SZ_STARTEXEMPTIONS;
char szStateTax[CB_DECIMALTEXT] = SZ_STARTSTATETAX;

BOOL RefreshProfileValues(void) {
  profile.dRate = ConvertDecimal(szRate);
  profile.dHours = ConvertDecimal(szHours);
  profile.dInsurance = ConvertDecimal(szInsurance);
  profile.dFactor = ConvertDecimal(szFactor);
  profile.sWeeks = ConvertInteger(szWeeks);
  profile.sExemptions = ConvertInteger(szExemptions);
  profile.dStateTax = ConvertDecimal(szStateTax);
  return TRUE;
}

void FormatProfileTexts(void) {
  FormatFixed2(szRate, sizeof szRate, profile.dRate);
  FormatFixed2(szHours, sizeof szHours, profile.dHours);
  FormatFixed2(szInsurance, sizeof szInsurance, profile.dInsurance);
  FormatFixed4(szFactor, sizeof szFactor, profile.dFactor);
  FormatInteger(szWeeks, sizeof szWeeks, profile.sWeeks);
  FormatInteger(szExemptions, sizeof szExemptions, profile.sExemptions);
  FormatFixed2(szStateTax, sizeof szStateTax, profile.dStateTax);
}
