// dialog_test_support.h: a fixture that runs the program's dialogs on the headless window
// system at 80 x 24, with the pay profile in its state after a first start without a profile
// file, in a private current directory; and small readers for fields, buttons and the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "profile/profile.h"
#include "shell/shell.h"

// The profile as a first start without a profile file leaves it: start texts, zero values,
// Married/Joint and Bi-Weekly.
inline void ResetProfileToFirstStart() {
  profile = PAYPROFILE{};
  profile.idStatus = IDR_MARRIEDJOINT;
  profile.idPayCycle = IDR_BIWEEKLY;
  std::strcpy(szRate, "25.00");
  std::strcpy(szHours, "80.00");
  std::strcpy(szInsurance, "500.00");
  std::strcpy(szFactor, "0.8176");
  std::strcpy(szWeeks, "25");
  std::strcpy(szExemptions, "0");
  std::strcpy(szStateTax, ".03");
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

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(int columns = 80, int rows = 24) : driver(columns, rows) {}

  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "nurvo_dialogs.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "mkdtemp failed for " << pattern;
    tempDir_ = pattern;
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(tempDir_);
    ResetProfileToFirstStart();
    habTest = WinInitialize(0);
    ASSERT_NE(habTest, NULLHANDLE) << "WinInitialize failed on the headless backend";
    hmq_ = WinCreateMsgQueue(habTest, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
  }

  void TearDown() override {
    EXPECT_FALSE(driver.starved()) << "the program waited for input the test never gave: "
                                   << driver.starvedWhere();
    EXPECT_EQ(driver.pendingSteps(), 0u) << "steps left unused by the program";
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (habTest) WinTerminate(habTest);
    habTest = NULLHANDLE;
    std::error_code ec;
    std::filesystem::current_path(oldDir_, ec);
    std::filesystem::remove_all(tempDir_, ec);
  }

  // Runs a dialog of the program the way the client window does, owned by the desktop here.
  ULONG RunDialog(PFNWP pfnDlgProc, ULONG idDlg) {
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, pfnDlgProc, NULLHANDLE, idDlg, nullptr);
  }

  std::filesystem::path TempPath(const std::string& name) const { return tempDir_ / name; }

  pm::headless::Driver driver;
  HAB habTest = NULLHANDLE;

 private:
  HMQ hmq_ = NULLHANDLE;
  std::filesystem::path tempDir_;
  std::filesystem::path oldDir_;
};
