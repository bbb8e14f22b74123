// Tests of the decimal and integer conversions and the "%.2f", "%.4f" and "%d" formats.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "profile/profile.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double dInf = std::numeric_limits<double>::infinity();

std::string Fixed(double d, int cDecimals, size_t cbText = CB_DECIMALTEXT) {
  char achText[64];
  std::memset(achText, '#', sizeof achText);
  FormatFixed(achText, cbText, d, cDecimals);
  EXPECT_EQ(achText[cbText], '#') << "wrote past a " << cbText << "-byte text";
  EXPECT_LT(std::strlen(achText), cbText);
  return achText;
}

struct DecimalCase {
  const char* pszText;
  double dExpected;
};

const DecimalCase aDecimalCases[] = {
    {"25.00", 25.0},
    {".03", 0.03},
    {"0.8176", 0.8176},
    {" 7.5", 7.5},
    {"\t\n -7.5", -7.5},
    {"+4", 4.0},
    {"12abc", 12.0},
    {"abc", 0.0},
    {"", 0.0},
    {".", 0.0},
    {"-", 0.0},
    {"5.", 5.0},
    {"1e3", 1000.0},
    {"1E+3", 1000.0},
    {"2.5e-1x", 0.25},
    {"3e", 3.0},  // an e without digits ends the number before it
    {"3e+", 3.0},
    {"3e-x", 3.0},
    {"0x10", 0.0},  // no hexadecimal: the number is the 0 before the x
    {"1,5", 1.0},   // the decimal point is a period, whatever the locale
    {"1e999", dInf},
    {"-1e999", -dInf},
    {"1e99999999999999999999999999", dInf},
    {"0.0000001e-99999999999999999999", 0.0},
    {"1e-400", 0.0},
    {"4.9406564584124654e-324", 4.9406564584124654e-324},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    // Halfway between the largest binary64 and 2^1024: ties to even gives the infinity.
    {"17976931348623158079372897140530341507993413271003782693617377898044496829276475"
     "09466490179775872070963302864166928879109465555478519404026306574886715058206819"
     "08902000708383676273854845817711531764475730270069855571366959622842914819860834"
     "936475292719074168444365510704342711559699508093042880177904174497792",
     dInf},
    {"INF", dInf},
    {"infinity", dInf},
    {"-Inf", -dInf},
    {"INFO", dInf},  // only the word INF is read
    {"INFINITYX", dInf},
    {"+inFiniTy", dInf},
    {"in", 0.0},
    {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
    {"0.30000000000000004", 0.30000000000000004},
    // Halfway between 1 and the next binary64: ties to even gives 1.
    {"1.00000000000000011102230246251565404236316680908203125", 1.0},
};

TEST(DecimalConversion, ReadsTheLongestNumberAndIgnoresTheRest) {
  for (const DecimalCase& c : aDecimalCases) {
    double d = ConvertDecimal(c.pszText);
    EXPECT_EQ(d, c.dExpected) << "text \"" << c.pszText << "\"";
    EXPECT_EQ(std::signbit(d), std::signbit(c.dExpected)) << "sign of \"" << c.pszText << "\"";
  }
}

TEST(DecimalConversion, NanWordsGiveNotANumberWithTheSignRead) {
  const struct {
    const char* pszText;
    bool fNegative;
  } aCases[] = {
      {"NaN", false}, {"nan", false}, {"-nan", true}, {" +NAN(123)", false}, {"-NaNx", true}};
  for (const auto& c : aCases) {
    double d = ConvertDecimal(c.pszText);
    EXPECT_TRUE(std::isnan(d)) << "text \"" << c.pszText << "\" gave " << d;
    EXPECT_EQ(std::signbit(d), c.fNegative) << "sign of \"" << c.pszText << "\"";
  }
  EXPECT_EQ(ConvertDecimal("na"), 0.0);
}

// A German locale, installed or built into a private folder with localedef; its name, or null.
const char* SetCommaLocale(const nurvo_testing::TempFolder& privateFolder) {
  for (const char* psz : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (std::setlocale(LC_ALL, psz)) return psz;
  if (!privateFolder.made()) return nullptr;
  std::string sCommand =
      "localedef -i de_DE -f UTF-8 '" + privateFolder.path("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(sCommand.c_str()) != 0) return nullptr;
  setenv("LOCPATH", privateFolder.path().c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") ? "de_DE.UTF-8" : nullptr;
}

TEST(DecimalConversion, DoesNotDependOnTheLocale) {
  nurvo_testing::TempFolder privateFolder("nurvo-locale");
  const char* pszLocale = SetCommaLocale(privateFolder);
  bool fComma = pszLocale && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
  double dLibraryComma = std::strtod("7,25", nullptr);
  double dPoint = ConvertDecimal("7.25");
  double dComma = ConvertDecimal("7,25");
  std::string sText = Fixed(7.25, 2);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  if (!fComma) GTEST_SKIP() << "no locale with a decimal comma could be set";

  ASSERT_EQ(dLibraryComma, 7.25) << "the C library does not read the locale's comma";
  EXPECT_EQ(dPoint, 7.25) << "in locale " << pszLocale;
  EXPECT_EQ(dComma, 7.0) << "in locale " << pszLocale;
  EXPECT_EQ(sText, "7.25") << "in locale " << pszLocale;
}

TEST(IntegerConversion, ReadsSignAndDigitsInto16Bits) {
  const struct {
    const char* pszText;
    SHORT sExpected;
    // clang-format off
  } aCases[] = {
      {"25", 25},       {"0", 0},          {"-3", -3},       {"+12", 12},        {" 7.9", 7},
      {"7.9", 7},       {"abc", 0},        {"", 0},          {"-", 0},           {"- 5", 0},
      {"32767", 32767}, {"-32768", -32768},
      // Past 16 bits the value wraps modulo 2^16, as an int stored into a SHORT does.
      {"32768", -32768}, {"65536", 0},     {"70000", 4464},  {"-99999", 31073},  {"999999", 16959},
      {"123456789012345678901234567890", 2770},
  };
  // clang-format on
  for (const auto& c : aCases)
    EXPECT_EQ(ConvertInteger(c.pszText), c.sExpected) << "text \"" << c.pszText << "\"";
}

TEST(FixedFormat, RoundsToTheGivenDecimals) {
  const struct {
    double d;
    int cDecimals;
    const char* pszExpected;
    // clang-format off
  } aCases[] = {
      {25.0, 2, "25.00"},        {0.03, 2, "0.03"},          {12.3456, 2, "12.35"},
      {0.8176, 4, "0.8176"},     {0.0, 4, "0.0000"},         {-7.316, 2, "-7.32"},
      {999999.99, 2, "999999.99"}, {-0.001, 2, "-0.00"},     {1.0 / 3.0, 4, "0.3333"},
      // Exact halfway values go to the even digit; 2.675 is below halfway in binary.
      {0.125, 2, "0.12"},        {0.375, 2, "0.38"},         {2.675, 2, "2.67"},
      {0.00005, 4, "0.0001"},
      {dInf, 2, "infinity"},     {-dInf, 2, "-infinity"},    {dInf, 4, "infinity"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), 2, "-nan"},
      // The longest fixed forms that fit 11 characters.
      {12345678.0, 2, "12345678.00"}, {-1234567.0, 2, "-1234567.00"}, {123456.0, 4, "123456.0000"},
  };
  // clang-format on
  for (const auto& c : aCases)
    EXPECT_EQ(Fixed(c.d, c.cDecimals), c.pszExpected)
        << "value " << c.d << " with " << c.cDecimals << " decimals";
}

TEST(FixedFormat, ValueTooLongForItsTextKeepsAsManyDigitsAsFit) {
  const struct {
    double d;
    int cDecimals;
    const char* pszExpected;
  } aCases[] = {
      // Fewer decimals first ...
      {123456789.125, 2, "123456789.1"},
      {1234567.12345, 4, "1234567.123"},
      {-12345678.25, 2, "-12345678.2"},
      {12345678901.0, 2, "12345678901"},
      // ... then the exponent form, as exact as 11 characters allow.
      {123456789012.0, 2, "1.234568e11"},
      {1e300, 2, "1e300"},
      {-1e20, 4, "-1e20"},
      {1.7976931348623157e308, 2, "1.79769e308"},
      // Rounded up, the largest binary64 would read back as an infinity: its digits are cut.
      {-1.7976931348623157e308, 2, "-1.7976e308"},
  };
  for (const auto& c : aCases) EXPECT_EQ(Fixed(c.d, c.cDecimals), c.pszExpected) << "value " << c.d;
}

TEST(FixedFormat, LongFormsReadBackAsNearlyTheSameValue) {
  // At worst "-1.2345e308": five significant digits.
  for (double d : {1e11, -3.3e15, 123456789012.0, 9.87654321e200, -1.7976931348623157e308,
                   98765.43219876, 5e11 + 0.5}) {
    for (int cDecimals : {2, 4}) {
      std::string sText = Fixed(d, cDecimals);
      double dBack = ConvertDecimal(sText.c_str());
      EXPECT_LE(std::fabs(dBack - d), std::fabs(d) * 1e-4)
          << d << " written as " << sText << " reads back as " << dBack;
    }
  }
}

TEST(FixedFormat, SpecialValuesReadBackAsTheSameKind) {
  for (double d : {dInf, -dInf, std::numeric_limits<double>::quiet_NaN(),
                   -std::numeric_limits<double>::quiet_NaN()}) {
    double dBack = ConvertDecimal(Fixed(d, 2).c_str());
    EXPECT_EQ(std::isnan(dBack), std::isnan(d)) << Fixed(d, 2);
    EXPECT_EQ(std::isinf(dBack), std::isinf(d)) << Fixed(d, 2);
    EXPECT_EQ(std::signbit(dBack), std::signbit(d)) << Fixed(d, 2);
  }
}

TEST(FixedFormat, NeverWritesPastASmallBuffer) {
  EXPECT_EQ(Fixed(25.0, 2, 6), "25.00");
  EXPECT_EQ(Fixed(25.0, 2, 5), "25.0");
  EXPECT_EQ(Fixed(-dInf, 2, 9), "");
  EXPECT_EQ(Fixed(1e300, 2, 3), "");
}

TEST(IntegerFormat, WritesTheSignedValue) {
  const struct {
    SHORT s;
    const char* pszExpected;
  } aCases[] = {{25, "25"}, {0, "0"}, {-5, "-5"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const auto& c : aCases) {
    char achText[CB_INTEGERTEXT];
    FormatInteger(achText, sizeof achText, c.s);
    EXPECT_STREQ(achText, c.pszExpected);
  }
  char achSmall[4];
  FormatInteger(achSmall, sizeof achSmall, -5000);
  EXPECT_STREQ(achSmall, "");
}

}  // namespace
