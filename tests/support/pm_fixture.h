// pm_fixture.h: the fixtures of every test on the headless backend. HeadlessTest installs the
// driver (80 x 24 unless the test says otherwise), keeps the message boxes shown, and starts
// and stops the window system around each test; TearDown fails the test when the script ran
// out while the program waited for input, when a step (a check among them) was never
// reached, or when a frame painted by damage differs from the whole screen composed afresh. PmTest,
// for the platform's own tests, names the anchor block and queue hab and hmq.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "tests/support/message_box_log.h"

namespace pm::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(int columns = 80, int rows = 24) : driver_(columns, rows) {}
  // A pixel desktop: every top-level window composed into a surface of its own.
  explicit HeadlessTest(pm::headless::PixelDesktop desktop) : driver_(desktop) {}

  void SetUp() override { startWindowSystem(); }
  void TearDown() override {
    expectScriptUsedUp();
    stopWindowSystem();
  }

  // WinInitialize and WinCreateMsgQueue on the driver's backend.
  void startWindowSystem() {
    anchor_ = WinInitialize(0);
    ASSERT_NE(anchor_, NULLHANDLE) << "WinInitialize failed on the headless backend";
    queue_ = WinCreateMsgQueue(anchor_, 0);
    ASSERT_NE(queue_, NULLHANDLE) << "WinCreateMsgQueue failed";
  }
  // Every scripted step was run, and the program never waited for input the script did not give.
  void expectScriptUsedUp() {
    EXPECT_FALSE(driver_.starved())
        << "the program waited for input the test never gave: " << driver_.starvedWhere();
    EXPECT_EQ(driver_.pendingSteps(), 0u) << "script steps the test never reached";
    EXPECT_EQ(driver_.paintFault(), "") << "painting by damage left the screen wrong";
  }
  void stopWindowSystem() {
    if (queue_) WinDestroyMsgQueue(queue_);
    if (anchor_) WinTerminate(anchor_);
    queue_ = NULLHANDLE;
    anchor_ = NULLHANDLE;
  }

  pm::headless::Driver& driver() { return driver_; }
  HAB anchorBlock() const { return anchor_; }
  HMQ messageQueue() const { return queue_; }
  // Every WinMessageBox shown since the test began, in order.
  const std::vector<pm::dialog::MessageBoxRecord>& messageBoxes() const {
    return messageBoxes_.boxes();
  }

  // The screen as last composed, framed so that a failure message shows it plainly.
  std::string screenDump() const {
    return "\n----- screen -----\n" + driver_.screen() + "\n------------------\n";
  }

  // Runs the message loop until WM_QUIT (a test's script ends with something that posts it).
  void runMessageLoop() {
    QMSG qmsg;
    while (WinGetMsg(anchor_, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(anchor_, &qmsg);
  }

 private:
  pm::headless::Driver driver_;
  MessageBoxLog messageBoxes_;
  HAB anchor_ = NULLHANDLE;
  HMQ queue_ = NULLHANDLE;
};

class PmTest : public HeadlessTest {
 protected:
  using HeadlessTest::HeadlessTest;

  void SetUp() override {
    HeadlessTest::SetUp();
    hab = anchorBlock();
    hmq = messageQueue();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    hab = NULLHANDLE;
    hmq = NULLHANDLE;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
};

}  // namespace pm::testing
