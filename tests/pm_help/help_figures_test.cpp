// The program's help text against the program's arithmetic: the worked example of the
// Earnings Summary panel, the examples of the Personal Entry panel, the allowances and the
// withholding table must be what the calculation gives and uses, so that help and program
// never drift apart. The same for what the keys panel and the entry panels say the keys and
// the buttons do.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calc/summary.h"
#include "calc/withholding.h"
#include "pm/help/help_library.h"
#include "profile/profile.h"

namespace {

using pm::help::HelpLibrary;
using pm::help::HelpPanel;

std::string panelText(const HelpPanel& panel) {
  std::string text;
  for (const auto& block : panel.blocks) {
    for (const auto& span : block.spans) text += span.text;
    text += '\n';
  }
  return text;
}

std::string twoDecimals(double d) {
  char text[40];
  FormatFixed2(text, sizeof text, d);
  return text;
}

class HelpFigures : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(pm::help::loadHelpLibrary(NURVO_HELP_LIBRARY, library, error),
              pm::help::LoadResult::Ok)
        << error;
    // The default settings: the start texts, Married/Joint, Bi-Weekly.
    RefreshProfileValues();
    profile.idStatus = IDR_MARRIEDJOINT;
    profile.idPayCycle = IDR_BIWEEKLY;
  }
  std::string panel(uint16_t id) {
    const HelpPanel* found = library.find(id);
    return found ? panelText(*found) : std::string();
  }
  HelpLibrary library;
};

TEST_F(HelpFigures, WorkedExampleIsTheDefaultSummary) {
  ComputeEarningsSummary();
  const std::string text = panel(2300);
  const double shown[] = {summary.dBilling,       summary.dSalary,        summary.dFederal,
                          summary.dState,         summary.dSocSec,        summary.dMedicare,
                          summary.dCheck,         summary.dAnnualBilling, summary.dAnnualSalary,
                          summary.dAnnualCheck,   summary.dAnnualMedical, summary.dAnnualEmpFICA,
                          summary.dMonthlySalary, summary.dMonthlyCheck,  summary.dBalanceAnnual,
                          summary.dBalanceMonthly};
  for (double figure : shown)
    EXPECT_NE(text.find(twoDecimals(figure)), std::string::npos)
        << "the worked example lacks " << twoDecimals(figure);
}

TEST_F(HelpFigures, PersonalEntryExamplesAreWhatTheProgramWithholds) {
  const std::string text = panel(2200);
  profile.sExemptions = 1;
  ComputeEarningsSummary();
  EXPECT_NE(text.find("to " + twoDecimals(summary.dFederal)), std::string::npos)
      << "one exemption withholds " << twoDecimals(summary.dFederal);
  profile.sExemptions = 0;
  profile.idStatus = IDR_SINGLE;
  ComputeEarningsSummary();
  EXPECT_NE(text.find("Single withholds " + twoDecimals(summary.dFederal)), std::string::npos)
      << "Single withholds " << twoDecimals(summary.dFederal);
  for (ULONG cycle : {IDR_WEEKLY, IDR_BIWEEKLY, IDR_SEMIMONTHLY, IDR_MONTHLY})
    EXPECT_NE(text.find(twoDecimals(AllowanceOfPayCycle(cycle))), std::string::npos)
        << "allowance " << twoDecimals(AllowanceOfPayCycle(cycle));
}

TEST_F(HelpFigures, WithholdingTableIsTheBuiltInOne) {
  // Rows of the table: pay cycle, table, then the three thresholds.
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(panel(2300));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string word; words >> word;) row.push_back(word);
    if (row.size() == 5 && (row[1] == "single" || row[1] == "married")) rows.push_back(row);
  }
  const struct {
    const char* name;
    ULONG id;
  } cycles[] = {{"Weekly", IDR_WEEKLY},
                {"Bi-Weekly", IDR_BIWEEKLY},
                {"Semi-Monthly", IDR_SEMIMONTHLY},
                {"Monthly", IDR_MONTHLY}};
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& cycle : cycles) {
    for (ULONG status : {IDR_SINGLE, IDR_MARRIEDJOINT}) {
      const BRACKETBLOCK* block = BracketBlockOf(cycle.id, status);
      ASSERT_NE(block, nullptr);
      const std::vector<std::string> expected = {cycle.name,
                                                 status == IDR_SINGLE ? "single" : "married",
                                                 std::to_string(static_cast<int>(block->dLower)),
                                                 std::to_string(static_cast<int>(block->dMiddle)),
                                                 std::to_string(static_cast<int>(block->dTop))};
      bool found = false;
      for (const auto& row : rows) found = found || row == expected;
      EXPECT_TRUE(found) << "no row " << expected[0] << " " << expected[1] << " " << expected[2]
                         << " " << expected[3] << " " << expected[4];
    }
  }
}

// Blanks and line breaks folded to single blanks, so that a sentence reads the same however
// the source wraps it.
std::string folded(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

TEST_F(HelpFigures, KeysPanelSaysWhatAltF4AltF7AndEscDo) {
  const std::string keys = folded(panel(911));
  // Alt+F4 is the system menu's Close: a dialog, which has no system menu, ignores it.
  EXPECT_NE(keys.find("Alt+F4 close a window that has a system menu"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("Alt+F4 close the window;"), std::string::npos) << keys;
  EXPECT_NE(keys.find("Esc cancel a dialog"), std::string::npos) << keys;
  EXPECT_NE(keys.find("Alt+F7 move a window"), std::string::npos) << keys;
}

TEST_F(HelpFigures, BothEntryPanelsSayWhatARefusedOkKeeps) {
  const std::string sentence =
      "When Ok refuses one field, a field it accepted keeps its new text, even if you then "
      "choose Cancel, and the Earnings Summary uses it.";
  for (uint16_t id : {2100, 2200})
    EXPECT_NE(folded(panel(id)).find(sentence), std::string::npos) << "panel " << id << ":\n"
                                                                   << panel(id);
}

}  // namespace
