// wage_entry_test.cpp: the Wage Entry dialog driven from the keyboard: the entry check, the
// rate limit, the seven characters kept, the boxes of refused fields, commit and Cancel.
#include <cmath>

#include "calc/summary_dialog.h"
#include "dialog_test_support.h"
#include "dialogs/entry_dialogs.h"

namespace {

class WageEntryTest : public ProgramTest {
 protected:
  ULONG Run() { return RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY); }
};

TEST_F(WageEntryTest, BothFieldsEmptyGiveTwoBoxesRateFirstAndCommitNothing) {
  HWND hwndDlg = NULLHANDLE;
  driver.then([&] { hwndDlg = ActiveWindow(); })
      .key(VK_DELETE)  // the rate's text is selected on opening: Delete empties the field
      .key(VK_TAB)
      .key(VK_DELETE)
      .key(VK_NEWLINE)  // OK, the default button
      .then([&] {
        // The rate box is up and the rate field is not yet set back.
        EXPECT_NE(ActiveWindow(), hwndDlg);
        EXPECT_EQ(FieldText(hwndDlg, IDE_RATE), "");
      })
      .key(VK_NEWLINE)
      .then([&] {
        EXPECT_EQ(FieldText(hwndDlg, IDE_RATE), "25.00");
        EXPECT_EQ(FieldText(hwndDlg, IDE_HOURS), "");
      })
      .key(VK_NEWLINE)
      .then([&] {
        EXPECT_EQ(ActiveWindow(), hwndDlg) << "the dialog stays open after a refusal";
        EXPECT_EQ(FieldText(hwndDlg, IDE_HOURS), "80.00");
      })
      .key(VK_ESC);

  EXPECT_EQ(Run(), (ULONG)DID_CANCEL);

  const auto& boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Rate has not been entered");
  EXPECT_EQ(boxes[0].caption, "Rate Entry");
  EXPECT_EQ(boxes[1].text, "Hours have not been entered");
  EXPECT_EQ(boxes[1].caption, "Hour Entry");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.id, (ULONG)IDD_WAGEENTRY) << box.text;
    EXPECT_EQ(box.style, (ULONG)(MB_OK | MB_ERROR)) << box.text;
    EXPECT_EQ(box.owner, hwndDlg) << box.text;
    EXPECT_EQ(box.parent, (HWND)HWND_DESKTOP) << box.text;
  }
  EXPECT_STREQ(szRate, "25.00");
  EXPECT_STREQ(szHours, "80.00");
  EXPECT_EQ(profile.dRate, 0.0);
  EXPECT_EQ(profile.dHours, 0.0);
}

struct RateCase {
  const char* typed;
  const char* refusal;  // nullptr: accepted
  const char* stored;   // szRate afterwards
  double rate;          // profile.dRate afterwards
};

class RateEntryTest : public WageEntryTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateEntryTest, RateIsCheckedAndKeptAsTyped) {
  const RateCase& c = GetParam();
  driver.type(c.typed).key(VK_NEWLINE);
  if (c.refusal)
    driver.key(VK_NEWLINE)
        .then([] {
          EXPECT_EQ(FieldText(ActiveWindow(), IDE_RATE), "25.00") << "the refused rate is set back";
        })
        .key(VK_ESC);

  EXPECT_EQ(Run(), (ULONG)(c.refusal ? DID_CANCEL : DID_OK));

  const auto& boxes = messageBoxes();
  if (c.refusal) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.refusal);
    EXPECT_EQ(boxes[0].caption, "Rate Entry");
  } else {
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(profile.dHours, 80.0);
  }
  EXPECT_STREQ(szRate, c.stored);
  EXPECT_EQ(profile.dRate, c.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, RateEntryTest,
    ::testing::Values(RateCase{" 12", "Rate has not been entered", "25.00", 0.0},
                      RateCase{"12 ", nullptr, "12 ", 12.0},
                      RateCase{"999999", nullptr, "999999", 999999.0},
                      RateCase{"1000000", "Rate entered is too Large", "25.00", 0.0},
                      RateCase{"999999.99", nullptr, "999999.", 999999.0},
                      RateCase{"1e7", "Rate entered is too Large", "25.00", 0.0},
                      RateCase{"inf", "Rate entered is too Large", "25.00", 0.0},
                      RateCase{"abc", nullptr, "abc", 0.0}, RateCase{"-5", nullptr, "-5", -5.0}));

TEST_F(WageEntryTest, OnlySevenCharactersOfHoursAreKept) {
  driver.key(VK_TAB).type("123456789").key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_STREQ(szHours, "1234567");
  EXPECT_EQ(profile.dHours, 1234567.0);
  EXPECT_EQ(profile.dRate, 25.0);
}

TEST_F(WageEntryTest, AcceptedRateSurvivesCancelAndReachesTheSummary) {
  driver.type("30")
      .key(VK_TAB)
      .key(VK_DELETE)
      .key(VK_NEWLINE)
      .then([] { EXPECT_STREQ(szRate, "30") << "the passing rate is stored at once"; })
      .key(VK_NEWLINE)
      .key(VK_ESC);
  EXPECT_EQ(Run(), (ULONG)DID_CANCEL);
  ASSERT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(messageBoxes()[0].text, "Hours have not been entered");
  EXPECT_STREQ(szRate, "30");
  EXPECT_EQ(profile.dRate, 0.0) << "no value changes without a commit";

  driver
      .then([] {
        HWND hwndDlg = ActiveWindow();
        EXPECT_EQ(FieldText(hwndDlg, IDE_SUMMARY_RATE), "30");
        EXPECT_EQ(FieldText(hwndDlg, IDE_SUMMARY_BILLING), "2400.00");
      })
      .key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
  EXPECT_EQ(profile.dRate, 30.0);
}

// A refused rate is set back to its last good text, which is then selected: what is typed next
// replaces it rather than being added to it.
TEST_F(WageEntryTest, TypingAfterARefusedRateReplacesTheTextPutBack) {
  driver.type("1000000")
      .key(VK_NEWLINE)  // "Rate entered is too Large"
      .key(VK_NEWLINE)  // closes the box; the field shows 25.00 again
      .then([] {
        EXPECT_EQ(FieldText(ActiveWindow(), IDE_RATE), "25.00");
        const ULONG sel =
            LONGFROMMR(WinSendDlgItemMsg(ActiveWindow(), IDE_RATE, EM_QUERYSEL, MPVOID, MPVOID));
        EXPECT_EQ(sel, MAKELONG(0, 5)) << "the text put back is not selected";
      })
      .type("30")
      .key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  ASSERT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(messageBoxes()[0].text, "Rate entered is too Large");
  EXPECT_STREQ(szRate, "30");
  EXPECT_EQ(profile.dRate, 30.0);
}

TEST_F(WageEntryTest, CancelAfterEditingChangesNothing) {
  driver.type("40").key(VK_TAB).type("10").key(VK_ESC);
  EXPECT_EQ(Run(), (ULONG)DID_CANCEL);
  EXPECT_STREQ(szRate, "25.00");
  EXPECT_STREQ(szHours, "80.00");
  EXPECT_EQ(profile.dRate, 0.0);
  EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(WageEntryTest, OpensWithTheProfileTextsNotTheValues) {
  std::strcpy(szRate, "12.5x");
  profile.dRate = 99.0;
  profile.dHours = 7.0;
  driver
      .then([] {
        EXPECT_EQ(FieldText(ActiveWindow(), IDE_RATE), "12.5x");
        EXPECT_EQ(FieldText(ActiveWindow(), IDE_HOURS), "80.00");
      })
      .key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_EQ(profile.dRate, 12.5);
  EXPECT_EQ(profile.dHours, 80.0);
}

}  // namespace
