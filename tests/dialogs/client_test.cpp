// client_test.cpp: CLIENTWNDPROC in a main window made as the entry routine makes it: the
// About box inside creation, the commands and the dialogs they open, the keys, unknown
// commands, Exit saving the profile and ending the loop, and the help errors.
#include <vector>

#include "dialog_test_support.h"

namespace {

using ClientTest = ShellTest;

TEST_F(ClientTest, CreationLoadsTheProfileAndShowsTheAboutBoxFirst) {
  bool aboutSeen = false;
  driver.then([&] {
    aboutSeen = driver.find("About Nurvo");
    EXPECT_FALSE(driver.find("Nurvo - (C)")) << "the main window is not shown yet\n"
                                             << driver.screen();
  });
  CreateMainWindow();
  EXPECT_TRUE(aboutSeen) << "no About box during creation";
  EXPECT_EQ(profile.idStatus, (ULONG)IDR_MARRIEDJOINT) << "profile loaded without a file";
  char achTitle[80] = "";
  WinQueryWindowText(hwndFrame, sizeof achTitle, achTitle);
  EXPECT_STREQ(achTitle, "Nurvo - (C) 2026 Nurvo Developers");
}

TEST_F(ClientTest, CreationReadsTheProfileFileIntoTheTexts) {
  std::string record(52, '\0');
  const double dRate = 12.3456;
  std::memcpy(&record[0], &dRate, sizeof dRate);  // little-endian, as the file is
  record[44] = '\x94';                            // idStatus 2196: no button of the dialog
  record[45] = '\x08';
  std::ofstream(TempPath("NURVO.PFL"), std::ios::binary) << record;
  CreateMainWindow();
  EXPECT_STREQ(szRate, "12.35");
  EXPECT_EQ(profile.dRate, 12.3456);
  EXPECT_EQ(profile.idStatus, 2196u);
}

TEST_F(ClientTest, TabAndArrowsAreClaimedEveryOtherKeyIsNot) {
  CreateMainWindow();
  struct KeyCase {
    USHORT flags;
    USHORT ch;
    USHORT vk;
    ULONG answer;
  };
  const KeyCase cases[] = {
      {KC_VIRTUALKEY, 0, VK_TAB, TRUE},
      {KC_VIRTUALKEY, 0, VK_LEFT, TRUE},
      {KC_VIRTUALKEY, 0, VK_UP, TRUE},
      {KC_VIRTUALKEY, 0, VK_RIGHT, TRUE},
      {KC_VIRTUALKEY | KC_KEYUP, 0, VK_DOWN, TRUE},
      {KC_VIRTUALKEY | KC_SHIFT, 0, VK_BACKTAB, FALSE},
      {KC_VIRTUALKEY, 0, VK_ESC, FALSE},
      {KC_VIRTUALKEY, 0, VK_NEWLINE, FALSE},
      {KC_VIRTUALKEY, 0, VK_F10, FALSE},
      {KC_VIRTUALKEY, 0, VK_F1, FALSE},
      {KC_CHAR, 'x', 0, FALSE},
      {KC_CHAR, 'x', VK_TAB, FALSE},  // a tab's code without KC_VIRTUALKEY
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(LONGFROMMR(CLIENTWNDPROC(hwndClient, WM_CHAR, MPFROM2SHORT(c.flags, 0),
                                       MPFROM2SHORT(c.ch, c.vk))),
              c.answer)
        << "flags " << c.flags << " vk " << c.vk;
  EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(ClientTest, EraseAndPaintAreAnsweredAndUnknownCommandsDoNothing) {
  CreateMainWindow();
  EXPECT_EQ(Send(WM_ERASEBACKGROUND, MPVOID), (ULONG)TRUE);
  for (USHORT id : {200, 300, 900, 999, 2100})  // submenus and no command at all
    EXPECT_EQ(Send(WM_COMMAND, MPFROMSHORT(id)), 0u) << id;
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndFrame) << "no dialog opened";
}

struct CommandCase {
  USHORT command;
  const char* title;
};

class ClientCommandTest : public ClientTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ClientCommandTest, CommandOpensItsDialogOwnedByTheClient) {
  CreateMainWindow();
  HWND hwndOwner = NULLHANDLE;
  bool titleShown = false;
  driver
      .then([&] {
        hwndOwner = WinQueryWindow(ActiveWindow(), QW_OWNER);
        titleShown = driver.find(GetParam().title);
      })
      .key(VK_ESC);
  EXPECT_EQ(Send(WM_COMMAND, MPFROMSHORT(GetParam().command)), 0u);
  EXPECT_EQ(hwndOwner, hwndClient);
  EXPECT_TRUE(titleShown) << GetParam().title;
}

INSTANTIATE_TEST_SUITE_P(Commands, ClientCommandTest,
                         ::testing::Values(CommandCase{IDM_WAGEENTRY, "Wage Entry"},
                                           CommandCase{IDM_PERSONAL, "Personal Entry"},
                                           CommandCase{IDM_SUMMARY, "Earnings Summary"},
                                           CommandCase{IDM_ABOUT, "About Nurvo"}));

TEST_F(ClientTest, ExitSavesTheProfileAndEndsTheLoop) {
  CreateMainWindow();
  WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPVOID);
  RunLoop();
  std::string expected(44, '\0');
  expected += std::string("\xA5\x08\x00\x00\xAA\x08\x00\x00", 8);
  EXPECT_EQ(ProfileFileBytes(), expected);
}

// Every place a text stands on the screen: (column, row), top to bottom, left to right. The
// rows searched hold single-byte text up to where it is found.
std::vector<std::pair<int, int>> PlacesOf(const pm::headless::Driver& driver,
                                          const std::string& text) {
  std::vector<std::pair<int, int>> places;
  for (int row = 0; row < 24; row++) {
    const std::string line = driver.row(row);
    for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
      int column = 0;  // columns before the match: count UTF-8 lead bytes
      for (size_t i = 0; i < at; i++)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) column++;
      places.emplace_back(column, row);
    }
  }
  return places;
}

TEST_F(ClientTest, Button2DoubleClickShowsTheMenuAsAPopUpWhoseItemsWork) {
  CreateMainWindow();
  SWP swp;
  WinQueryWindowPos(hwndClient, &swp);
  POINTL ptlClick = {swp.cx - 8, 8};  // a corner of the client
  WinMapWindowPoints(hwndClient, HWND_DESKTOP, &ptlClick, 1);

  driver.doubleClick(ptlClick.x / 8, 23 - ptlClick.y / 16, 2).then([&] {
    EXPECT_EQ(PlacesOf(driver, "Entry").size(), 2u) << "action bar and pop-up\n" << driver.screen();
    EXPECT_EQ(PlacesOf(driver, "F1=Help").size(), 2u) << driver.screen();
    const auto exits = PlacesOf(driver, "Exit");
    ASSERT_FALSE(exits.empty()) << driver.screen();
    // The pop-up lies over the action bar: its Exit is the last one on the screen. Its items
    // are chosen with button 2 (PU_MOUSEBUTTON2), not button 1 or the keyboard.
    driver.click(exits.back().first + 1, exits.back().second, 2);
  });
  RunLoop();  // Exit from the pop-up closes the window: saved, then WM_QUIT
  EXPECT_EQ(ProfileFileBytes().size(), 52u) << "Exit chosen in the pop-up did not save";
}

TEST_F(ClientTest, HelpForHelpWithoutHelpDoesNothing) {
  CreateMainWindow();
  EXPECT_EQ(Send(WM_COMMAND, MPFROMSHORT(IDM_HELPFORHELP)), 0u);
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndFrame);
}

TEST_F(ClientTest, HelpErrorWithoutHelpIsReportedWhateverTheCode) {
  CreateMainWindow();
  for (ULONG code : {(ULONG)HMERR_NO_MEMORY, (ULONG)HMERR_PANEL_NOT_FOUND}) {
    driver.key(VK_NEWLINE);
    EXPECT_EQ(Send(HM_ERROR, MPFROMLONG(code)), 0u);
  }
  const auto& boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "Help Error Occurred");
    EXPECT_EQ(box.caption, "Help Error");
    EXPECT_EQ(box.id, 1u);
    EXPECT_EQ(box.style, (ULONG)(MB_OK | MB_MOVEABLE));
    EXPECT_EQ(box.owner, (HWND)HWND_DESKTOP);
    EXPECT_EQ(box.parent, (HWND)HWND_DESKTOP);
  }
}

}  // namespace
