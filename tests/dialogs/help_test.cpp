// help_test.cpp: the program's share of help: creation with and without the library, the
// creation-error box, "Help for Help...", and HM_ERROR ending help for HMERR_NO_MEMORY only.
#include <filesystem>

#include "dialog_test_support.h"

namespace {

class HelpTest : public ShellTest {
 protected:
  void CopyLibraryHere() { std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP")); }

  ULONG Command(USHORT id) { return Send(WM_COMMAND, MPFROMSHORT(id)); }
  ULONG HelpError(ULONG code) { return Send(HM_ERROR, MPFROMLONG(code)); }

  void ExpectBox(size_t index, const char* text, const char* caption) {
    const auto& boxes = messageBoxes();
    ASSERT_GT(boxes.size(), index);
    EXPECT_EQ(boxes[index].text, text);
    EXPECT_EQ(boxes[index].caption, caption);
    EXPECT_EQ(boxes[index].id, 1u);
    EXPECT_EQ(boxes[index].style, (ULONG)(MB_OK | MB_MOVEABLE));
    EXPECT_EQ(boxes[index].parent, (HWND)HWND_DESKTOP);
    EXPECT_EQ(boxes[index].owner, (HWND)HWND_DESKTOP);
  }
};

TEST_F(HelpTest, MissingLibraryIsReportedAndHelpIsAbsent) {
  if (std::filesystem::exists(NURVO_INSTALLED_HELP))
    GTEST_SKIP() << "an installed help library is in reach: " << NURVO_INSTALLED_HELP;
  driver.key(VK_NEWLINE);
  InitHelp();
  ASSERT_EQ(messageBoxes().size(), 1u);
  ExpectBox(0, "Help NotAvailable", "Help Creation Error");
  EXPECT_EQ(hwndHelpInstance, NULLHANDLE);

  // The program runs without help: Help for Help does nothing, nor does the end of help.
  CreateMainWindow();
  EXPECT_EQ(Command(IDM_HELPFORHELP), 0u);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndFrame) << "no help window";
  EndHelp();
  EXPECT_EQ(messageBoxes().size(), 1u);
}

TEST_F(HelpTest, LibraryInTheCurrentDirectoryGivesHelpForHelp) {
  CopyLibraryHere();
  InitHelp();
  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_NE(hwndHelpInstance, NULLHANDLE);
  CreateMainWindow();
  bool helpShown = false;
  driver.then([&] { helpShown = driver.find("Nurvo Help Window"); }).key(VK_ESC);
  EXPECT_EQ(Command(IDM_HELPFORHELP), 0u);
  // The help window is modal on this window system or not; either way the script ran it.
  QMSG qmsg;
  while (driver.pendingSteps() && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);
  EXPECT_TRUE(helpShown) << "no help window titled \"Nurvo Help Window\"";
}

TEST_F(HelpTest, OtherHelpErrorsAreReportedAndHelpStays) {
  CopyLibraryHere();
  InitHelp();
  CreateMainWindow();
  const HWND hwndInstance = hwndHelpInstance;
  driver.key(VK_NEWLINE);
  EXPECT_EQ(HelpError(HMERR_PANEL_NOT_FOUND), 0u);
  ExpectBox(0, "Help Error Occurred", "Help Error");
  EXPECT_EQ(hwndHelpInstance, hwndInstance);
  EXPECT_TRUE(WinIsWindow(hab, hwndInstance));
}

TEST_F(HelpTest, NoMemoryEndsHelpForTheRestOfTheRun) {
  CopyLibraryHere();
  InitHelp();
  CreateMainWindow();
  const HWND hwndInstance = hwndHelpInstance;
  bool instanceDuringBox = false;
  driver.then([&] { instanceDuringBox = WinIsWindow(hab, hwndInstance); }).key(VK_NEWLINE);
  EXPECT_EQ(HelpError(HMERR_NO_MEMORY), 0u);
  ExpectBox(0, "Help Terminated Due to Error", "Help Error");
  EXPECT_TRUE(instanceDuringBox) << "help is ended after the user's OK";
  EXPECT_EQ(hwndHelpInstance, NULLHANDLE);
  EXPECT_FALSE(WinIsWindow(hab, hwndInstance)) << "the instance is destroyed";

  // Help is over: Help for Help does nothing, and a later no-memory error is only reported.
  EXPECT_EQ(Command(IDM_HELPFORHELP), 0u);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndFrame);
  driver.key(VK_NEWLINE);
  HelpError(HMERR_NO_MEMORY);
  ExpectBox(1, "Help Error Occurred", "Help Error");
}

}  // namespace
