// Tests of the pay profile: start state, RefreshProfileValues and FormatProfileTexts.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "profile/profile.h"
#include "profile_globals.h"

namespace {

class PayProfile : public ::testing::Test {
 protected:
  void SetUp() override { ResetProfileToStart(); }
};

// Taken during static initialisation, before any test changes the globals: the globals are
// constant-initialised, so they already hold their program-start contents then.
const PAYPROFILE profileAtStart = profile;
const PROFILETEXTS asTextsAtStart = ProfileTexts();

TEST(PayProfileStart, ValuesAreZeroAndTextsAreTheStartTexts) {
  const PAYPROFILE& p = profileAtStart;
  for (double d : {p.dRate, p.dHours, p.dInsurance, p.dFactor, p.dStateTax}) {
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(std::signbit(d));
  }
  EXPECT_EQ(p.sWeeks, 0);
  EXPECT_EQ(p.sExemptions, 0);
  EXPECT_EQ(p.idStatus, 0u);
  EXPECT_EQ(p.idPayCycle, 0u);
  EXPECT_EQ(asTextsAtStart, (PROFILETEXTS{"25.00", "80.00", "500.00", "0.8176", "25", "0", ".03"}));
  EXPECT_EQ(sizeof szRate, 12u);
  EXPECT_EQ(sizeof szHours, 12u);
  EXPECT_EQ(sizeof szInsurance, 12u);
  EXPECT_EQ(sizeof szFactor, 12u);
  EXPECT_EQ(sizeof szWeeks, 7u);
  EXPECT_EQ(sizeof szExemptions, 7u);
  EXPECT_EQ(sizeof szStateTax, 12u);
}

TEST_F(PayProfile, RefreshReadsTheStartTextsAndLeavesStatusAndCycle) {
  profile.idStatus = IDR_MARRIEDJOINT;
  profile.idPayCycle = IDR_BIWEEKLY;
  EXPECT_EQ(RefreshProfileValues(), (BOOL)TRUE);
  ExpectProfile(profileStart);

  profile.idStatus = 0;
  profile.idPayCycle = 4000000000u;
  RefreshProfileValues();
  EXPECT_EQ(profile.idStatus, 0u);
  EXPECT_EQ(profile.idPayCycle, 4000000000u);
}

TEST_F(PayProfile, RefreshOverwritesEveryValueWhateverTheTextHolds) {
  profile.dRate = profile.dHours = profile.dInsurance = profile.dFactor = profile.dStateTax = 99.0;
  profile.sWeeks = profile.sExemptions = 99;
  profile.idStatus = profile.idPayCycle = 99;
  SetProfileTexts({"abc", "12abc", " 7.5", "", "7.9", "-3", "1e999"});
  RefreshProfileValues();
  ExpectProfile({0.0, 12.0, 7.5, 0.0, 7, -3, std::numeric_limits<double>::infinity(), 99, 99});
}

TEST_F(PayProfile, FormatWritesEachTextInItsFormat) {
  profile = PAYPROFILE{12.3456, 80.0, 500.0, 0.8176, -5, -32768, 0.03, 1, 2};
  FormatProfileTexts();
  EXPECT_EQ(ProfileTexts(),
            (PROFILETEXTS{"12.35", "80.00", "500.00", "0.8176", "-5", "-32768", "0.03"}));
  EXPECT_EQ(profile.dRate, 12.3456) << "formatting must not change the value";

  profile = PAYPROFILE{};
  FormatProfileTexts();
  EXPECT_EQ(ProfileTexts(), (PROFILETEXTS{"0.00", "0.00", "0.00", "0.0000", "0", "0", "0.00"}));
}

TEST_F(PayProfile, FormatThenRefreshRoundsRealsAndKeepsCounts) {
  profile = PAYPROFILE{12.3456, 79.996, -0.004, 0.81766, 32767, -32768, 0.034, 7, 8};
  FormatProfileTexts();
  RefreshProfileValues();
  EXPECT_EQ(profile.dRate, 12.35);
  EXPECT_EQ(profile.dHours, 80.0);
  EXPECT_EQ(profile.dInsurance, 0.0);
  EXPECT_TRUE(std::signbit(profile.dInsurance)) << "-0.00 reads back as negative zero";
  EXPECT_EQ(profile.dFactor, 0.8177);
  EXPECT_EQ(profile.sWeeks, 32767);
  EXPECT_EQ(profile.sExemptions, -32768);
  EXPECT_EQ(profile.dStateTax, 0.03);
  EXPECT_EQ(profile.idStatus, 7u);
  EXPECT_EQ(profile.idPayCycle, 8u);
}

TEST_F(PayProfile, SpecialAndHugeValuesFitTheirTexts) {
  const double dInf = std::numeric_limits<double>::infinity();
  profile = PAYPROFILE{dInf, -dInf, std::numeric_limits<double>::quiet_NaN(),  1e300,
                       0,    0,     -std::numeric_limits<double>::quiet_NaN(), 0,
                       0};
  FormatProfileTexts();
  EXPECT_EQ(ProfileTexts(),
            (PROFILETEXTS{"infinity", "-infinity", "nan", "1e300", "0", "0", "-nan"}));
  RefreshProfileValues();
  EXPECT_EQ(profile.dRate, dInf);
  EXPECT_EQ(profile.dHours, -dInf);
  EXPECT_TRUE(std::isnan(profile.dInsurance));
  EXPECT_EQ(profile.dFactor, 1e300);
  EXPECT_TRUE(std::isnan(profile.dStateTax) && std::signbit(profile.dStateTax));
}

}  // namespace
