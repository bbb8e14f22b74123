// dialog_test_support.h: a fixture that runs the program's dialogs on the headless window
// system at 80 x 24, with the pay profile in its state after a first start without a profile
// file, in a private current directory; and small readers for fields, buttons and the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../profile_calc/profile_globals.h"
#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "profile/profile.h"
#include "shell/shell.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/temp_folder.h"

// The profile as a first start without a profile file leaves it: start texts, zero values,
// Married/Joint and Bi-Weekly.
inline void ResetProfileToFirstStart() {
  ResetProfileToStart();
  profile.idStatus = IDR_MARRIEDJOINT;
  profile.idPayCycle = IDR_BIWEEKLY;
}

inline std::string FieldText(HWND hwndDlg, ULONG id) {
  char ach[512] = "";
  WinQueryDlgItemText(hwndDlg, id, sizeof ach, ach);
  return ach;
}

inline bool IsChecked(HWND hwndDlg, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

// The window that has the input now: the dialog, or a message box over it.
inline HWND ActiveWindow() { return WinQueryActiveWindow(HWND_DESKTOP); }

// The program's dialogs on the headless fixture, in a private current folder (where the
// profile file and the help library are looked for).
class ProgramTest : public pm::testing::HeadlessTest {
 protected:
  // The program's tests name the driver as a member, as the fixture always offered it.
  explicit ProgramTest(int columns = 80, int rows = 24)
      : HeadlessTest(columns, rows), driver(HeadlessTest::driver()) {}
  explicit ProgramTest(pm::headless::PixelDesktop desktop)
      : HeadlessTest(desktop), driver(HeadlessTest::driver()) {}

  void SetUp() override {
    ASSERT_TRUE(here_.temp().made());
    ResetProfileToFirstStart();
    HeadlessTest::SetUp();
    habTest = anchorBlock();
  }

  void TearDown() override {
    HeadlessTest::TearDown();
    habTest = NULLHANDLE;
  }

  // Runs a dialog of the program the way the client window does, owned by the desktop here.
  ULONG RunDialog(PFNWP pfnDlgProc, ULONG idDlg) {
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, pfnDlgProc, NULLHANDLE, idDlg, nullptr);
  }

  std::filesystem::path TempPath(const std::string& name) const {
    return here_.temp().folder() / name;
  }
  // A file's bytes in the test's folder, "" when there is none.
  std::string TempFile(const std::string& name) const { return here_.temp().read(name); }

  pm::headless::Driver& driver;
  HAB habTest = NULLHANDLE;

 private:
  nurvo_testing::CurrentTempFolder here_{"nurvo_dialogs"};
};

// The shell on the headless window system: the main window made as the entry routine makes
// it, with the profile all zero as at program start.
class ShellTest : public ProgramTest {
 protected:
  explicit ShellTest(int columns = 80, int rows = 24) : ProgramTest(columns, rows) {}
  explicit ShellTest(pm::headless::PixelDesktop desktop) : ProgramTest(desktop) {}

  void SetUp() override {
    ProgramTest::SetUp();
    hab = habTest;
    hwndHelpInstance = NULLHANDLE;
  }

  void TearDown() override {
    EndHelp();
    if (hwndFrame) WinDestroyWindow(hwndFrame);
    hwndFrame = hwndClient = NULLHANDLE;
    ProgramTest::TearDown();
  }

  // Its creation shows the About box, which Enter dismisses.
  void CreateMainWindow() {
    profile = PAYPROFILE{};
    ASSERT_TRUE(WinRegisterClass(hab, szClientClass, CLIENTWNDPROC, CS_SIZEREDRAW, 0));
    ULONG flCreate = 0xC3F;
    driver.key(VK_NEWLINE);
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClientClass, szMainTitle, 0,
                                   NULLHANDLE, ID_MAINWND, &hwndClient);
    ASSERT_NE(hwndFrame, NULLHANDLE);
    ASSERT_NE(hwndClient, NULLHANDLE);
    WinSetWindowPos(hwndFrame, HWND_TOP, 55, 350, 525, 75,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    AssociateHelp(hwndFrame);
  }

  ULONG Send(ULONG msg, MPARAM mp1, MPARAM mp2 = MPVOID) {
    return LONGFROMMR(WinSendMsg(hwndClient, msg, mp1, mp2));
  }

  // The message loop of the entry routine, until WM_QUIT.
  void RunLoop() { runMessageLoop(); }

  std::string ProfileFileBytes() const { return TempFile("NURVO.PFL"); }
};
