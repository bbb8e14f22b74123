// controls_fixture.h: the headless desktop of the control tests, an owner window that records
// the notifications and commands its controls send, and helpers to place controls in cells,
// send them keys, run scripted input and read cells back from the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/pm.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace controls_test {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 24;

// One message the owner (or a test dialog) received; which of them got it is not kept.
using Received = pm::testing::SeenMessage;
using pm::testing::describe;

// WM_CONTROL, WM_COMMAND and WM_HELP seen by the recording owner or a test dialog.
std::vector<Received>& received();
// Only the WM_COMMAND and WM_HELP messages, in order.
std::vector<Received> commands();
// The WM_CONTROL codes seen for one control id, in order.
std::vector<USHORT> controlCodes(USHORT id);
// Records msg into received() when it is WM_CONTROL, WM_COMMAND or WM_HELP: the owner's and
// the test dialogs' recorder (tests/support/dialog_fixture.h's hook).
void recordMessage(ULONG msg, MPARAM mp1, MPARAM mp2);

class ControlsTest : public pm::testing::PmTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The recording owner: a plain window over the whole desktop that paints blank cells.
  HWND owner() const { return owner_; }
  // A control of the owner at a terminal cell (column, row from the top), columns x rows,
  // below the controls made before it (sibling order is the order of making).
  HWND create(PCSZ windowClass, ULONG style, PCSZ text, int column, int row, int columns, USHORT id,
              int rows = 1);

  // WM_CHAR sent straight to a window, as the queue would deliver it.
  MRESULT sendChar(HWND hwnd, unsigned char ch);
  MRESULT sendText(HWND hwnd, std::string_view cp437);
  MRESULT sendKey(HWND hwnd, USHORT vk, bool shift = false);

  // Runs the driver's queued steps in a message loop, then returns.
  void runScript();

  // The cells of one screen row as UTF-8, and the text of a window as the core answers it.
  std::string cells(int column, int row, int width);
  static std::string textOf(HWND hwnd);

 private:
  HWND owner_ = 0;
};

}  // namespace controls_test
