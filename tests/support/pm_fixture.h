// pm_fixture.h: a GoogleTest fixture for tests on the headless backend. SetUp installs the
// driver (80 x 24 unless the test says otherwise), WinInitialize and WinCreateMsgQueue;
// TearDown fails the test when the script ran out while the program waited for input, then
// takes the window system down. screenDump() gives the screen for failure messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "tests/support/message_box_log.h"

namespace pm::testing {

class PmTest : public ::testing::Test {
 protected:
  explicit PmTest(int columns = 80, int rows = 24) : columns_(columns), rows_(rows) {}

  void SetUp() override {
    driver_ = std::make_unique<pm::headless::Driver>(columns_, rows_);
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE) << "WinInitialize failed";
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE) << "WinCreateMsgQueue failed";
  }

  void TearDown() override {
    EXPECT_FALSE(driver_->starved()) << driver_->starvedWhere();
    // A step the run never reached (a check among them) would otherwise pass unseen.
    EXPECT_EQ(driver_->pendingSteps(), 0u) << "script steps the test never reached";
    if (hmq) WinDestroyMsgQueue(hmq);
    if (hab) WinTerminate(hab);
    driver_.reset();
  }

  pm::headless::Driver& driver() { return *driver_; }
  // Every WinMessageBox shown since the test began, in order.
  const std::vector<pm::dialog::MessageBoxRecord>& messageBoxes() const { return messageBoxLog_.boxes(); }

  // The screen as last composed, framed so that a failure message shows it plainly.
  std::string screenDump() const {
    return "\n----- screen -----\n" + driver_->screen() + "\n------------------\n";
  }

  // Runs the message loop until WM_QUIT (a test's script ends with something that posts it).
  void runMessageLoop() {
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;

 private:
  int columns_;
  int rows_;
  std::unique_ptr<pm::headless::Driver> driver_;
  MessageBoxLog messageBoxLog_;
};

}  // namespace pm::testing
