// The controls inside dialogs made from templates, with the dialog manager's keyboard: the
// first field's text selected, Tab selecting a field's text, auto-tab, Enter and the default
// button, the Help button, WinQueryDlgItemText's limit, arrows in a radio group, and the
// look of a whole dialog.
#include <cstring>
#include <string>
#include <utility>

#include "pm/core/painter.h"

#include "tests/pm_controls/controls_fixture.h"
#include "tests/pm_controls/test_dialogs.h"
#include "tests/support/dialog_fixture.h"

namespace controls_test {
namespace {

// The test dialog records what its controls tell it, as the owner does (received()).
class DialogTest : public ControlsTest {
 protected:
  // Opens a test template; init runs on WM_INITDLG.
  ULONG open(ULONG id, pm::testing::TestDialog::Init init) {
    return dialog_.open(id, owner(), std::move(init));
  }
  HWND dialog() const { return dialog_.handle(); }
  HWND item(USHORT id) const { return dialog_.item(id); }
  std::string itemText(USHORT id) const { return dialog_.itemText(id); }
  std::pair<int, int> selection(USHORT id) const { return dialog_.selection(id); }
  bool checked(USHORT id) const { return dialog_.checked(id); }

 private:
  pm::testing::TestDialog dialog_{
      [](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) { recordMessage(msg, mp1, mp2); }};
};

void fillForm(HWND hwnd) {
  WinSetDlgItemText(hwnd, ID_FORM_RATE, "25.00");
  WinSetDlgItemText(hwnd, ID_FORM_HOURS, "80.00");
  WinSendDlgItemMsg(hwnd, ID_FORM_CODE, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
  WinSendDlgItemMsg(hwnd, ID_FORM_NEXT, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
}

TEST_F(DialogTest, TheFirstFieldHasItsTextSelectedAndTypingReplacesIt) {
  driver().then([&] {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(ID_FORM_RATE));
    EXPECT_EQ(selection(ID_FORM_RATE), std::make_pair(0, 5));
  });
  driver().type("30").key(VK_ESC);
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_CANCEL));
}

TEST_F(DialogTest, TabSelectsTheWholeTextOfTheNextField) {
  driver().key(VK_TAB).then([&] {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(ID_FORM_HOURS));
    EXPECT_EQ(selection(ID_FORM_HOURS), std::make_pair(0, 5));
  });
  driver().type("7").then([&] {
    EXPECT_EQ(itemText(ID_FORM_HOURS), "7");
    EXPECT_EQ(itemText(ID_FORM_RATE), "25.00");
  });
  driver().key(VK_TAB, true).type("1").then([&] { EXPECT_EQ(itemText(ID_FORM_RATE), "1"); });
  driver().key(VK_ESC);
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_CANCEL));
}

TEST_F(DialogTest, AutoTabMovesOnWhenTheFieldIsFull) {
  driver().key(VK_TAB).key(VK_TAB).then(
      [&] { EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(ID_FORM_CODE)); });
  driver().type("abcd").then([&] {
    EXPECT_EQ(itemText(ID_FORM_CODE), "abc");
    EXPECT_EQ(itemText(ID_FORM_NEXT), "d");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(ID_FORM_NEXT));
  });
  // Filling the last field moves on to the next tab stop, the OK button.
  driver().type("ef").then([&] { EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(DID_OK)); });
  driver().key(VK_ESC);
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_CANCEL));
}

TEST_F(DialogTest, EnterInAFieldPressesTheDefaultButton) {
  driver().type("12").key(VK_NEWLINE);
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_OK));
  EXPECT_EQ(commands(), (std::vector<Received>{{WM_COMMAND, DID_OK, CMDSRC_PUSHBUTTON}}))
      << describe(received());
}

TEST_F(DialogTest, ButtonsByClickAndSpace) {
  driver().then([&] {
    int column = 0, row = 0;
    ASSERT_TRUE(driver().find("[ Cancel ]", &column, &row)) << driver().screen();
    driver().click(column + 2, row);
  });
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_CANCEL));
  EXPECT_EQ(commands(),
            (std::vector<Received>{{WM_COMMAND, DID_CANCEL, CMDSRC_PUSHBUTTON | (1u << 16)}}))
      << describe(received());

  received().clear();
  driver().then([&] { WinSetFocus(HWND_DESKTOP, item(DID_OK)); }).type(" ");
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_OK));
  EXPECT_EQ(commands(), (std::vector<Received>{{WM_COMMAND, DID_OK, CMDSRC_PUSHBUTTON}}))
      << describe(received());
}

TEST_F(DialogTest, TheHelpButtonAsksForHelpAndLeavesTheDialogOpen) {
  driver().then([&] {
    int column = 0, row = 0;
    ASSERT_TRUE(driver().find("[  Help  ]", &column, &row)) << driver().screen();
    driver().click(column + 3, row).then([&] {
      EXPECT_EQ(commands(),
                (std::vector<Received>{{WM_HELP, ID_FORM_HELP, CMDSRC_PUSHBUTTON | (1u << 16)}}))
          << describe(received());
      EXPECT_TRUE(WinIsWindowVisible(dialog()));
    });
    driver().key(VK_ESC);
  });
  EXPECT_EQ(open(IDD_FORM, fillForm), static_cast<ULONG>(DID_CANCEL));
}

TEST_F(DialogTest, QueryDlgItemTextKeepsToTheBuffer) {
  driver().then([&] {
    WinSetDlgItemText(dialog(), ID_FORM_RATE, "1234567890");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(WinQueryDlgItemText(dialog(), ID_FORM_RATE, 8, buffer), 7u);
    EXPECT_STREQ(buffer, "1234567");
    char one[1] = {'x'};
    EXPECT_EQ(WinQueryDlgItemText(dialog(), ID_FORM_RATE, 1, one), 0u);
    EXPECT_EQ(one[0], '\0');
  });
  driver().key(VK_ESC);
  open(IDD_FORM, fillForm);
}

void checkJointAndWeekly(HWND hwnd) {
  WinSendDlgItemMsg(hwnd, ID_CHOICE_JOINT, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendDlgItemMsg(hwnd, ID_CHOICE_WEEKLY, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

TEST_F(DialogTest, ArrowsSelectWithinTheRadioGroup) {
  driver().then([&] {
    EXPECT_TRUE(controlCodes(ID_CHOICE_JOINT).empty()) << "BM_SETCHECK notifies nobody";
    WinSetFocus(HWND_DESKTOP, item(ID_CHOICE_JOINT));
  });
  driver().key(VK_DOWN).then([&] {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(ID_CHOICE_HEAD));
    EXPECT_TRUE(checked(ID_CHOICE_HEAD));
    EXPECT_FALSE(checked(ID_CHOICE_JOINT));
    EXPECT_TRUE(checked(ID_CHOICE_WEEKLY)) << "the other group keeps its choice";
    EXPECT_EQ(controlCodes(ID_CHOICE_HEAD), std::vector<USHORT>{BN_CLICKED});
  });
  driver().key(VK_ESC);
  open(IDD_CHOICES, checkJointAndWeekly);
}

TEST_F(DialogTest, AMnemonicSelectsARadioButton) {
  driver().alt('m').then([&] {
    EXPECT_TRUE(checked(ID_CHOICE_MONTHLY));
    EXPECT_FALSE(checked(ID_CHOICE_WEEKLY));
    EXPECT_EQ(controlCodes(ID_CHOICE_MONTHLY), std::vector<USHORT>{BN_CLICKED});
  });
  driver().key(VK_ESC);
  open(IDD_CHOICES, checkJointAndWeekly);
}

// The whole form as it shows after the fields are filled and a code typed: the texts aligned
// in their margins, the buttons one row each, the default one marked by its role.
TEST_F(DialogTest, GoldenForm) {
  const char* const golden[] = {
      "┌                  Form                  ┐", "│                                        │",
      "│                                        │", "│  Rate       25.00       ab             │",
      "│             80.00                      │", "│                                        │",
      "│                                        │", "│  [   Ok   ]  [ Cancel ]  [  Help  ]    │",
      "│                                        │", "└────────────────────────────────────────┘",
  };
  driver().key(VK_TAB).key(VK_TAB).type("ab").then([&] {
    int column = 0, row = 0;
    ASSERT_TRUE(driver().find("┌                  Form", &column, &row)) << screenDump();
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(cells(column, row + i, 42), golden[i]) << "row " << i << screenDump();
    const pm::CellGrid& grid = driver().grid();
    EXPECT_EQ(grid.at(column + 3, row + 7).role, pm::Role::ButtonDefault);
    EXPECT_EQ(grid.at(column + 15, row + 7).role, pm::Role::Button);
    EXPECT_EQ(grid.at(column + 10, row + 3).role, pm::Role::Entry) << "the rate field's margin";
    EXPECT_EQ(grid.at(column + 26, row + 3).role, pm::Role::EntryFocus);
    EXPECT_EQ(driver().caret().column, column + 28);
    EXPECT_EQ(driver().caret().row, row + 3);
  });
  driver().key(VK_ESC);
  open(IDD_FORM, fillForm);
}

}  // namespace
}  // namespace controls_test
