// no_help_table_test.cpp: a program whose resources hold no help table gets no help instance:
// "Help Not Available" is shown first, and the program then starts and ends without help.
#include <fstream>
#include <iterator>

#include "dialog_test_support.h"
#include "res/resources.h"

// The program's resources without HELPTABLE 1000 and HELPSUBTABLE 1001.
const PMRESOURCE pmModuleResources[] = {
    {RT_MENU, ID_MAINWND, &mtMainMenu, 0},
    {RT_DIALOG, IDD_ABOUT, &dlgtAbout, 0},
    {0, 0, nullptr, 0},
};

namespace {

using NoHelpTableTest = ProgramTest;

TEST_F(NoHelpTableTest, HelpNotAvailableComesFirstAndTheProgramRunsWithoutHelp) {
  hab = habTest;
  std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP"));
  bool aboutAfterBox = false;
  driver.key(VK_NEWLINE)  // "Help Not Available"
      .then([&] { aboutAfterBox = driver.find("About Nurvo"); })
      .key(VK_NEWLINE);  // the About box
  InitHelp();
  ASSERT_EQ(driver.messageBoxes().size(), 1u);
  const auto& box = driver.messageBoxes()[0];
  EXPECT_EQ(box.text, "Help Not Available");
  EXPECT_EQ(box.caption, "Help Creation Error");
  EXPECT_EQ(box.id, 1u);
  EXPECT_EQ(box.style, (ULONG)(MB_OK | MB_MOVEABLE));
  EXPECT_EQ(box.owner, (HWND)HWND_DESKTOP);
  EXPECT_EQ(hwndHelpInstance, NULLHANDLE);

  ASSERT_TRUE(WinRegisterClass(hab, szClientClass, CLIENTWNDPROC, CS_SIZEREDRAW, 0));
  ULONG flCreate = 0xC3F;
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClientClass, szMainTitle, 0,
                                 NULLHANDLE, ID_MAINWND, &hwndClient);
  ASSERT_NE(hwndFrame, NULLHANDLE);
  EXPECT_TRUE(aboutAfterBox);
  AssociateHelp(hwndFrame);
  WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPVOID);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  EndHelp();
  WinDestroyWindow(hwndFrame);
  hwndFrame = NULLHANDLE;
  EXPECT_EQ(driver.messageBoxes().size(), 1u);
  std::ifstream in(TempPath("NURVO.PFL"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).size(), 52u);
}

}  // namespace
