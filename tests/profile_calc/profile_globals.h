// profile_globals.h: puts the pay profile back into its program-start state between tests, and
// reads, sets and compares it as a whole.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/profile.h"

// The seven profile texts in the order of PAYPROFILE.
typedef std::vector<std::string> PROFILETEXTS;

inline const PROFILETEXTS asStartTexts = {SZ_STARTRATE,    SZ_STARTHOURS, SZ_STARTINSURANCE,
                                          SZ_STARTFACTOR,  SZ_STARTWEEKS, SZ_STARTEXEMPTIONS,
                                          SZ_STARTSTATETAX};

// The start texts converted, with Married/Joint and Bi-Weekly: the example record's values.
inline const PAYPROFILE profileStart = {
    25.0, 80.0, 500.0, 0.8176, 25, 0, 0.03, IDR_DEFAULTSTATUS, IDR_DEFAULTPAYCYCLE};

inline PROFILETEXTS ProfileTexts() {
  return {szRate, szHours, szInsurance, szFactor, szWeeks, szExemptions, szStateTax};
}

inline void SetProfileTexts(const PROFILETEXTS& as) {
  char* apsz[7] = {szRate, szHours, szInsurance, szFactor, szWeeks, szExemptions, szStateTax};
  const size_t acb[7] = {sizeof szRate,  sizeof szHours,      sizeof szInsurance, sizeof szFactor,
                         sizeof szWeeks, sizeof szExemptions, sizeof szStateTax};
  for (int i = 0; i < 7; ++i) {
    ASSERT_LT(as[i].size(), acb[i]) << "text " << i << " too long: " << as[i];
    std::strcpy(apsz[i], as[i].c_str());
  }
}

inline void ResetProfileToStart() {
  profile = PAYPROFILE{};
  SetProfileTexts(asStartTexts);
}

inline void ExpectProfile(const PAYPROFILE& expected) {
  EXPECT_EQ(profile.dRate, expected.dRate);
  EXPECT_EQ(profile.dHours, expected.dHours);
  EXPECT_EQ(profile.dInsurance, expected.dInsurance);
  EXPECT_EQ(profile.dFactor, expected.dFactor);
  EXPECT_EQ(profile.sWeeks, expected.sWeeks);
  EXPECT_EQ(profile.sExemptions, expected.sExemptions);
  EXPECT_EQ(profile.dStateTax, expected.dStateTax);
  EXPECT_EQ(profile.idStatus, expected.idStatus);
  EXPECT_EQ(profile.idPayCycle, expected.idPayCycle);
}
