// summary_dialog_test.cpp: the Earnings Summary dialog: the texts shown as typed, the sixteen
// figures with two decimals in their fields, figures too long for the layout shown in full
// (marked where the field cuts them, readable by scrolling), special values, and closing by
// OK, Enter and Esc without changing anything.
#include <cmath>
#include <cstdio>
#include <vector>

#include "calc/summary.h"
#include "calc/summary_dialog.h"
#include "dialog_test_support.h"
#include "pm/core/utf8.h"
#include "pm/core/window_system.h"

namespace {

struct Figure {
  ULONG id;
  const char* name;
  double EARNINGSSUMMARY::*field;
};

// The sixteen figure fields and the summary figure each shows.
const Figure kFigures[] = {
    {IDE_SUMMARY_BILLING, "Billing", &EARNINGSSUMMARY::dBilling},
    {IDE_SUMMARY_SALARY, "Salary", &EARNINGSSUMMARY::dSalary},
    {IDE_SUMMARY_CHECK, "Check", &EARNINGSSUMMARY::dCheck},
    {IDE_ANNUAL_BILLING, "Annual Billing", &EARNINGSSUMMARY::dAnnualBilling},
    {IDE_ANNUAL_SALARY, "Annual Salary", &EARNINGSSUMMARY::dAnnualSalary},
    {IDE_ANNUAL_CHECK, "Annual Check", &EARNINGSSUMMARY::dAnnualCheck},
    {IDE_ANNUAL_MEDICAL, "Annual Medical", &EARNINGSSUMMARY::dAnnualMedical},
    {IDE_ANNUAL_EMPFICA, "Annual EmpFICA", &EARNINGSSUMMARY::dAnnualEmpFICA},
    {IDE_WITHHOLDING_FEDERAL, "Federal", &EARNINGSSUMMARY::dFederal},
    {IDE_WITHHOLDING_STATE, "State", &EARNINGSSUMMARY::dState},
    {IDE_WITHHOLDING_SOCSEC, "SocSec", &EARNINGSSUMMARY::dSocSec},
    {IDE_WITHHOLDING_MEDICARE, "Medicare", &EARNINGSSUMMARY::dMedicare},
    {IDE_MONTHLY_SALARY, "Monthly Salary", &EARNINGSSUMMARY::dMonthlySalary},
    {IDE_MONTHLY_CHECK, "Monthly Check", &EARNINGSSUMMARY::dMonthlyCheck},
    {IDE_BALANCE_ANNUAL, "Balance Annual", &EARNINGSSUMMARY::dBalanceAnnual},
    {IDE_BALANCE_MONTHLY, "Balance Monthly", &EARNINGSSUMMARY::dBalanceMonthly},
};

// What every field of the open dialog reads, by id.
struct Shown {
  std::vector<std::pair<ULONG, std::string>> fields;
  std::string text(ULONG id) const {
    for (const auto& f : fields)
      if (f.first == id) return f.second;
    return "<no field " + std::to_string(id) + ">";
  }
};

class SummaryDialogTest : public ProgramTest {
 protected:
  // Opens the summary, reads every field, closes it with the given key.
  Shown Open(USHORT vkClose = VK_ESC) {
    Shown shown;
    driver
        .then([&shown] {
          HWND hwndDlg = ActiveWindow();
          for (ULONG id : {IDE_SUMMARY_RATE, IDE_SUMMARY_HOURS, IDE_SUMMARY_EXEMPTIONS})
            shown.fields.emplace_back(id, FieldText(hwndDlg, id));
          for (const Figure& f : kFigures)
            shown.fields.emplace_back(f.id, FieldText(hwndDlg, f.id));
        })
        .key(vkClose);
    EXPECT_EQ(RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY), (ULONG)DID_CANCEL);
    return shown;
  }
};

TEST_F(SummaryDialogTest, DefaultProfileShowsTheWorkedExample) {
  const Shown shown = Open();
  // clang-format off
  const std::pair<ULONG, const char*> expected[] = {
      {IDE_SUMMARY_RATE, "25.00"},          {IDE_SUMMARY_HOURS, "80.00"},
      {IDE_SUMMARY_EXEMPTIONS, "0"},        {IDE_SUMMARY_BILLING, "2000.00"},
      {IDE_SUMMARY_SALARY, "1635.20"},      {IDE_SUMMARY_CHECK, "1235.32"},
      {IDE_ANNUAL_BILLING, "50000.00"},     {IDE_ANNUAL_SALARY, "40880.00"},
      {IDE_ANNUAL_CHECK, "30882.88"},       {IDE_ANNUAL_MEDICAL, "6000.00"},
      {IDE_ANNUAL_EMPFICA, "3127.32"},      {IDE_WITHHOLDING_FEDERAL, "225.74"},
      {IDE_WITHHOLDING_STATE, "49.06"},     {IDE_WITHHOLDING_SOCSEC, "101.38"},
      {IDE_WITHHOLDING_MEDICARE, "23.71"},  {IDE_MONTHLY_SALARY, "3406.67"},
      {IDE_MONTHLY_CHECK, "2573.57"},       {IDE_BALANCE_ANNUAL, "-7.32"},
      {IDE_BALANCE_MONTHLY, "-0.61"},
  };
  // clang-format on
  for (const auto& [id, text] : expected) EXPECT_EQ(shown.text(id), text) << "field " << id;
  // The refresh set the values from the texts; status and pay cycle stay.
  EXPECT_EQ(profile.dRate, 25.0);
  EXPECT_EQ(profile.dFactor, 0.8176);
  EXPECT_EQ(profile.dStateTax, 0.03);
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT);
  EXPECT_STREQ(szRate, "25.00") << "the summary changes no text";
}

TEST_F(SummaryDialogTest, TextsAreShownAsTypedAndFiguresWithTwoDecimals) {
  std::strcpy(szRate, "25");
  std::strcpy(szHours, "8e1");
  std::strcpy(szExemptions, "+2");
  const Shown shown = Open();
  EXPECT_EQ(shown.text(IDE_SUMMARY_RATE), "25");
  EXPECT_EQ(shown.text(IDE_SUMMARY_HOURS), "8e1");
  EXPECT_EQ(shown.text(IDE_SUMMARY_EXEMPTIONS), "+2");
  EXPECT_EQ(shown.text(IDE_SUMMARY_BILLING), "2000.00");
}

// Every figure field holds the whole "%.2f" text of its figure, however long: the field
// scrolls rather than cut digits off. The C library's "%.2f" is the reference here.
void ExpectEveryFigureInFull(const Shown& shown) {
  for (const Figure& f : kFigures) {
    char ach[400];
    std::snprintf(ach, sizeof ach, "%.2f", summary.*f.field);
    std::string expected = ach;
    if (std::isinf(summary.*f.field))
      expected = std::signbit(summary.*f.field) ? "-infinity" : "infinity";
    if (std::isnan(summary.*f.field)) expected = std::signbit(summary.*f.field) ? "-nan" : "nan";
    EXPECT_EQ(shown.text(f.id), expected) << f.name;
  }
}

struct ExtremeCase {
  const char* rate;
  const char* hours;
  const char* factor;
};

class ExtremeSummaryTest : public SummaryDialogTest,
                           public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeSummaryTest, FiguresAreShownInFull) {
  const ExtremeCase& c = GetParam();
  std::strcpy(szRate, c.rate);
  std::strcpy(szHours, c.hours);
  std::strcpy(szFactor, c.factor);
  const Shown shown = Open();
  EXPECT_EQ(shown.text(IDE_SUMMARY_RATE), c.rate);
  ExpectEveryFigureInFull(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ExtremeSummaryTest,
    ::testing::Values(ExtremeCase{"999999", "9999999", "0.8176"},  // 12 to 16 characters
                      ExtremeCase{"1e300", "80", "0.8176"},        // hundreds of digits
                      ExtremeCase{"-1e300", "80", "0.8176"}, ExtremeCase{"inf", "80", "0.8176"},
                      ExtremeCase{"25", "nan", "0.8176"}, ExtremeCase{"inf", "0", "0.8176"},
                      ExtremeCase{"25", "80", "-inf"}));

// The cells of a field's text row on the screen, without the blanks at either end.
std::string OnScreen(const pm::headless::Driver& driver, HWND hwndDlg, ULONG id) {
  const pm::core::CellRect c = pm::core::windowCells(WinWindowFromID(hwndDlg, id));
  std::string text;
  for (int column = c.column; column < c.column + c.width; column++)
    pm::appendUtf8(text, driver.grid().at(column, c.row + c.height / 2).ch);
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Texts of seven characters fit the 35-unit rate and hours fields whole.
TEST_F(SummaryDialogTest, RateAndHoursOfSevenCharactersShowWhole) {
  for (const char* hours : {"86.6667", "1000000"}) {
    std::strcpy(szRate, "12.3456");
    std::strcpy(szHours, hours);
    driver
        .then([&] {
          EXPECT_EQ(OnScreen(driver, ActiveWindow(), IDE_SUMMARY_RATE), "12.3456")
              << driver.screen();
          EXPECT_EQ(OnScreen(driver, ActiveWindow(), IDE_SUMMARY_HOURS), hours) << driver.screen();
        })
        .key(VK_ESC);
    RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
  }
}

// A figure longer than its field shows its start and a mark where it is cut, never a shorter
// number; the field takes the focus and scrolls, so End shows the rest, marked on the left.
TEST_F(SummaryDialogTest, FigureTooLongForItsFieldIsMarkedAndReadableByScrolling) {
  std::strcpy(szRate, "999999");
  std::strcpy(szHours, "1000000");
  std::strcpy(szFactor, "0");
  std::strcpy(szWeeks, "999");
  profile.idStatus = IDR_HEADOFHOUSEHOLD;
  profile.idPayCycle = IDR_MONTHLY;
  int cut = 0;
  driver.then([&] {
    const HWND hwndDlg = ActiveWindow();
    for (const Figure& f : kFigures) {
      const std::string text = FieldText(hwndDlg, f.id);
      const std::string shown = OnScreen(driver, hwndDlg, f.id);
      if (shown == text) continue;
      cut++;
      ASSERT_GE(shown.size(), 3u) << f.name;
      EXPECT_EQ(shown.substr(shown.size() - 2), "»") << f.name << " is cut with no mark: " << shown;
      EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - 2), 0), 0u)
          << f.name << ": " << shown << " for " << text;
    }
  });
  // Federal, 309999689604.30: Tab from the first field to it, then End.
  for (int i = 0; i < 11; i++) driver.key(VK_TAB);
  driver
      .then([&] {
        ASSERT_EQ(WinQueryFocus(HWND_DESKTOP),
                  WinWindowFromID(ActiveWindow(), IDE_WITHHOLDING_FEDERAL));
        EXPECT_EQ(FieldText(ActiveWindow(), IDE_WITHHOLDING_FEDERAL), "309999689604.30");
      })
      .key(VK_END)
      .then([&] {
        const std::string shown = OnScreen(driver, ActiveWindow(), IDE_WITHHOLDING_FEDERAL);
        EXPECT_EQ(shown.substr(0, 2), "«") << shown;
        EXPECT_EQ(shown.substr(shown.size() - 5), "04.30") << shown;
      })
      .key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
  EXPECT_GE(cut, 3) << "the profile was meant to give figures too long for their fields";
}

// On 40 x 15 the summary is larger than the desktop: it keeps the position CenterDialog gives
// it, sticking out on every side, and Alt+F7 with the arrows brings any part of it into view:
// its title (Down), its left edge (Right), no further than the desktop's edge. Esc puts it back.
class SmallTerminalSummaryTest : public ProgramTest {
 protected:
  SmallTerminalSummaryTest() : ProgramTest(40, 15) {}
};

TEST_F(SmallTerminalSummaryTest, SummaryLargerThanTheDesktopCanBeMovedIntoViewByTheKeyboard) {
  auto pos = [] {
    SWP swp{};
    WinQueryWindowPos(ActiveWindow(), &swp);
    return std::vector<LONG>{swp.x, swp.y};
  };
  std::vector<LONG> centred;
  driver
      .then([&] {
        SWP swp{};
        WinQueryWindowPos(ActiveWindow(), &swp);
        centred = pos();
        EXPECT_EQ(centred, (std::vector<LONG>{(320 - swp.cx) / 2, (240 - swp.cy) / 2}));
        EXPECT_FALSE(driver.find("Earnings Summary")) << "the title was meant to be off screen\n"
                                                      << driver.screen();
      })
      .key(VK_F7, false, false, true);
  for (int i = 0; i < 8; i++) driver.key(VK_DOWN);
  driver.then([&] {
    EXPECT_NE(driver.row(0).find("move, Enter keeps, Esc cancels"), std::string::npos)
        << "the title bar and its keys are not in view\n"
        << driver.screen();
    EXPECT_EQ(pos()[1], 240 - 368) << "moved past the point where its top reaches the screen";
  });
  for (int i = 0; i < 20; i++) driver.key(VK_RIGHT);
  driver
      .then([&] {
        EXPECT_EQ(pos()[0], 0) << "its left edge is not at the desktop's\n" << driver.screen();
        EXPECT_EQ(driver.grid().at(0, 0).ch, U'╔') << driver.screen();
      })
      .key(VK_NEWLINE)  // keeps it there
      .then([&] {
        EXPECT_NE(driver.row(0).find("Earnings"), std::string::npos) << driver.screen();
        EXPECT_EQ(pos(), (std::vector<LONG>{0, 240 - 368}));
      })
      .key(VK_F7, false, false, true)
      .key(VK_LEFT)
      .key(VK_UP)
      .key(VK_ESC)
      .then([&] {
        EXPECT_EQ(pos(), (std::vector<LONG>{0, 240 - 368})) << "Esc did not put it back";
      })
      .key(VK_ESC);
  EXPECT_EQ(RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY), (ULONG)DID_CANCEL);
}

TEST_F(SummaryDialogTest, OkEnterAndEscCloseAlikeAndChangeNothing) {
  for (USHORT vk : {VK_NEWLINE, VK_ESC}) {
    Open(vk);
    EXPECT_STREQ(szRate, "25.00");
  }
  // A click on OK.
  int column = 0;
  int row = 0;
  driver.then([&] { EXPECT_TRUE(driver.find("Ok", &column, &row)) << driver.screen(); })
      .key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
  driver.click(column, row);
  EXPECT_EQ(RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY), (ULONG)DID_CANCEL);
  EXPECT_TRUE(messageBoxes().empty());
}

}  // namespace
