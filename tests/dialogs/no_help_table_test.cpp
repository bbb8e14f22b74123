// no_help_table_test.cpp: a program whose resources hold no help table gets no help instance:
// "Help Not Available" is shown first, and the program then starts and ends without help.
#include "dialog_test_support.h"
#include "res/resources.h"

// The program's resources without HELPTABLE 1000 and HELPSUBTABLE 1001.
const PMRESOURCE pmModuleResources[] = {
    {RT_MENU, ID_MAINWND, &mtMainMenu, 0},
    {RT_DIALOG, IDD_ABOUT, &dlgtAbout, 0},
    {0, 0, nullptr, 0},
};

namespace {

using NoHelpTableTest = ShellTest;

TEST_F(NoHelpTableTest, HelpNotAvailableComesFirstAndTheProgramRunsWithoutHelp) {
  std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP"));
  bool aboutAfterBox = false;
  driver
      .key(VK_NEWLINE)  // "Help Not Available"
      .then([&] { aboutAfterBox = driver.find("About Nurvo"); });
  InitHelp();
  ASSERT_EQ(messageBoxes().size(), 1u);
  const auto& box = messageBoxes()[0];
  EXPECT_EQ(box.text, "Help Not Available");
  EXPECT_EQ(box.caption, "Help Creation Error");
  EXPECT_EQ(box.id, 1u);
  EXPECT_EQ(box.style, (ULONG)(MB_OK | MB_MOVEABLE));
  EXPECT_EQ(box.owner, (HWND)HWND_DESKTOP);
  EXPECT_EQ(hwndHelpInstance, NULLHANDLE);

  CreateMainWindow();
  EXPECT_TRUE(aboutAfterBox);
  WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPVOID);
  RunLoop();
  EXPECT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(ProfileFileBytes().size(), 52u);
}

}  // namespace
