// personal_entry_test.cpp: the Personal Entry dialog driven from the keyboard and the mouse:
// the five entry checks in order, the characters each field keeps, the radio groups recorded
// and committed only with all fields passing, Cancel, and stored ids that name no button.
#include "dialog_test_support.h"
#include "dialogs/entry_dialogs.h"

namespace {

class PersonalEntryTest : public ProgramTest {
 protected:
  ULONG Run() { return RunDialog(PERSONALENTRYDLGPROC, IDD_PERSONALENTRY); }

  // Where a text (a radio button's label) stands on the screen while the dialog is open: the
  // dialog is opened once to look, then cancelled; its position is the same at every opening.
  void FindOnScreen(const char* text, int* column, int* row) {
    driver
        .then([this, text, column, row] {
          EXPECT_TRUE(driver.find(text, column, row)) << text << " is not on the screen:\n"
                                                      << driver.screen();
        })
        .key(VK_ESC);
    Run();
  }
};

TEST_F(PersonalEntryTest, AllFieldsEmptyGiveFiveBoxesInOrder) {
  HWND hwndDlg = NULLHANDLE;
  driver.then([&] { hwndDlg = ActiveWindow(); });
  for (int i = 0; i < 5; i++) {
    driver.key(VK_DELETE);
    if (i < 4) driver.key(VK_TAB);
  }
  driver.key(VK_NEWLINE);
  for (int i = 0; i < 5; i++) driver.key(VK_NEWLINE);
  driver
      .then([&] {
        EXPECT_EQ(ActiveWindow(), hwndDlg) << "the dialog stays open";
        EXPECT_EQ(FieldText(hwndDlg, IDE_INSURANCE), "500.00");
        EXPECT_EQ(FieldText(hwndDlg, IDE_FACTOR), "0.8176");
        EXPECT_EQ(FieldText(hwndDlg, IDE_WEEKS), "25");
        EXPECT_EQ(FieldText(hwndDlg, IDE_EXEMPTIONS), "0");
        EXPECT_EQ(FieldText(hwndDlg, IDE_STATETAX), ".03");
      })
      .key(VK_ESC);

  EXPECT_EQ(Run(), (ULONG)DID_CANCEL);

  const char* expected[][2] = {
      {"Monthly Insurance has not been entered", "Insurance Entry"},
      {"Earnings Factor has not been entered", "Factor Entry"},
      {"Annual Weeks have not been entered", "Weeks Entry"},
      {"Personal Exemption has not been entered", "Exemption Entry"},
      {"State Income Tax has not been entered", "State Tax Entry"},
  };
  const auto& boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < 5; i++) {
    EXPECT_EQ(boxes[i].text, expected[i][0]);
    EXPECT_EQ(boxes[i].caption, expected[i][1]);
    EXPECT_EQ(boxes[i].id, (ULONG)IDD_PERSONALENTRY);
    EXPECT_EQ(boxes[i].style, (ULONG)(MB_OK | MB_ERROR));
    EXPECT_EQ(boxes[i].owner, hwndDlg);
  }
  EXPECT_EQ(profile.dInsurance, 0.0);
  EXPECT_EQ(profile.sWeeks, 0);
}

struct FieldCase {
  int tabs;  // from the first field
  const char* typed;
  const char* stored;
  double value;
};

class PersonalFieldTest : public PersonalEntryTest,
                          public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PersonalFieldTest, FieldKeepsItsShareOfTheEntryAndCommits) {
  const FieldCase& c = GetParam();
  for (int i = 0; i < c.tabs; i++) driver.key(VK_TAB);
  driver.type(c.typed).key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_TRUE(messageBoxes().empty());

  const char* texts[] = {szInsurance, szFactor, szWeeks, szExemptions, szStateTax};
  const double values[] = {profile.dInsurance, profile.dFactor, (double)profile.sWeeks,
                           (double)profile.sExemptions, profile.dStateTax};
  EXPECT_STREQ(texts[c.tabs], c.stored) << "typed " << c.typed;
  EXPECT_EQ(values[c.tabs], c.value) << "typed " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PersonalFieldTest,
    ::testing::Values(FieldCase{0, "123.4567", "123.456", 123.456},
                      FieldCase{1, "0.75", "0.75", 0.75}, FieldCase{2, "52", "52", 52},
                      FieldCase{2, "5x", "5x", 5}, FieldCase{2, "abc", "abc", 0},
                      FieldCase{2, "1045", "104", 104}, FieldCase{3, "123", "12", 12},
                      FieldCase{3, "-1", "-1", -1}, FieldCase{4, ".05", ".05", 0.05},
                      FieldCase{4, ".0456", ".045", 0.045}));

TEST_F(PersonalEntryTest, CommitWritesEveryValueFromTheStartTexts) {
  driver.key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_EQ(profile.dInsurance, 500.0);
  EXPECT_EQ(profile.dFactor, 0.8176);
  EXPECT_EQ(profile.sWeeks, 25);
  EXPECT_EQ(profile.sExemptions, 0);
  EXPECT_EQ(profile.dStateTax, 0.03);
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT);
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);
}

TEST_F(PersonalEntryTest, StatusChosenSurvivesARefusedOkAndCommitsLater) {
  HWND hwndDlg = NULLHANDLE;
  driver.then([&] {
    hwndDlg = ActiveWindow();
    EXPECT_TRUE(IsChecked(hwndDlg, IDR_MARRIEDJOINT)) << "the stored status is selected";
    EXPECT_TRUE(IsChecked(hwndDlg, IDR_BIWEEKLY)) << "the stored pay cycle is selected";
  });
  driver.type("600").key(VK_TAB).key(VK_DELETE);  // insurance accepted, factor refused
  driver.alt('s');                                // Single
  driver.key(VK_NEWLINE);                         // OK
  driver.key(VK_NEWLINE);                         // the factor box
  driver.then([&] {
    EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT) << "nothing committed yet";
    EXPECT_STREQ(szInsurance, "600") << "the passing field's text is stored at once";
    EXPECT_EQ(profile.dInsurance, 0.0) << "its value waits for a commit";
    EXPECT_TRUE(IsChecked(hwndDlg, IDR_SINGLE));
    EXPECT_FALSE(IsChecked(hwndDlg, IDR_MARRIEDJOINT));
    EXPECT_EQ(FieldText(hwndDlg, IDE_FACTOR), "0.8176");
  });
  driver.key(VK_NEWLINE);  // OK again, the factor now shows its profile text

  EXPECT_EQ(Run(), (ULONG)DID_OK);
  ASSERT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(messageBoxes()[0].text, "Earnings Factor has not been entered");
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_SINGLE);
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);
  EXPECT_EQ(profile.dInsurance, 600.0);
  EXPECT_EQ(profile.dFactor, 0.8176);
}

TEST_F(PersonalEntryTest, WeeklyClickedThenCancelKeepsTheOldPayCycle) {
  int column = 0;
  int row = 0;
  FindOnScreen(" Weekly", &column, &row);  // not Bi-Weekly
  driver.click(column + 1, row);
  driver.then([] { EXPECT_TRUE(IsChecked(ActiveWindow(), IDR_WEEKLY)); }).key(VK_ESC);
  EXPECT_EQ(Run(), (ULONG)DID_CANCEL);
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);

  driver
      .then([] {
        EXPECT_TRUE(IsChecked(ActiveWindow(), IDR_BIWEEKLY));
        EXPECT_FALSE(IsChecked(ActiveWindow(), IDR_WEEKLY));
      })
      .key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_BIWEEKLY);
}

TEST_F(PersonalEntryTest, ChoicesByMouseMnemonicArrowAndSpaceCommit) {
  int column = 0;
  int row = 0;
  FindOnScreen("Semi-Monthly", &column, &row);
  driver.click(column + 1, row);
  driver.alt('p');  // Married/Se~parate
  driver.then([] { EXPECT_TRUE(IsChecked(ActiveWindow(), IDR_MARRIEDSEPARATE)); });
  driver.key(VK_DOWN).key(VK_SPACE);  // Head of Household, by arrow and Space
  driver.key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_EQ(profile.idPayCycle, (ULONG)IDR_SEMIMONTHLY);
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_HEADOFHOUSEHOLD);
}

class UnknownIdTest : public PersonalEntryTest, public ::testing::WithParamInterface<ULONG> {};

TEST_P(UnknownIdTest, StoredIdNamingNoButtonSelectsNothingAndIsWrittenBack) {
  const ULONG id = GetParam();
  profile.idStatus = id;
  profile.idPayCycle = id;
  driver
      .then([] {
        const ULONG buttons[] = {IDR_SINGLE,          IDR_MARRIEDJOINT, IDR_MARRIEDSEPARATE,
                                 IDR_HEADOFHOUSEHOLD, IDR_MONTHLY,      IDR_SEMIMONTHLY,
                                 IDR_BIWEEKLY,        IDR_WEEKLY};
        for (ULONG button : buttons) EXPECT_FALSE(IsChecked(ActiveWindow(), button)) << button;
      })
      .key(VK_NEWLINE);
  EXPECT_EQ(Run(), (ULONG)DID_OK);
  EXPECT_EQ(profile.idStatus, id);
  EXPECT_EQ(profile.idPayCycle, id);
}

// 0, an id of no control, and one whose low 16 bits are Single's and Monthly's neighbours.
INSTANTIATE_TEST_SUITE_P(Ids, UnknownIdTest,
                         ::testing::Values(0u, 4711u, 0x10000u + IDR_SINGLE,
                                           0x10000u + IDR_MONTHLY));

}  // namespace
