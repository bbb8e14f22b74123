// profile_globals.h: puts the pay profile back into its program-start state between tests.
#pragma once

#include <cstring>

#include "profile/profile.h"

inline void ResetProfileToStart() {
  profile = PAYPROFILE{};
  std::strcpy(szRate, "25.00");
  std::strcpy(szHours, "80.00");
  std::strcpy(szInsurance, "500.00");
  std::strcpy(szFactor, "0.8176");
  std::strcpy(szWeeks, "25");
  std::strcpy(szExemptions, "0");
  std::strcpy(szStateTax, ".03");
}
