// frame_fixture.h: a headless desktop with a standard frame and a client that records what
// reaches it (and what reaches the frame as WM_SYSCOMMAND), for the frame, menu and task-list
// tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/pm.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

inline constexpr ULONG kMainId = 100;
inline constexpr USHORT kMenuFiles = 200, kCmdOpen = 201, kCmdPrint = 202;
inline constexpr USHORT kMenuView = 300, kCmdZoom = 301, kMenuLayout = 310, kCmdWide = 311,
                        kCmdNarrow = 312;
inline constexpr USHORT kCmdExit = 800;
inline constexpr USHORT kMenuHelp = 900, kCmdHelpForHelp = 910, kCmdAbout = 902;
inline constexpr ULONG kProgramFlags = 0xC3F;  // title bar, system menu, menu, sizing border,
                                               // min/max, shell position, task list

namespace frame_test {

using Received = pm::testing::SeenMessage;
using pm::testing::describe;

class FrameTest : public pm::testing::PmTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A frame of the test client class with these flags, placed at (55, 350) 525 x 75, shown
  // and active, as a program places its main window.
  void createMain(ULONG flags = kProgramFlags, PCSZ title = "Main - test frame");
  // Ends the message loop once the script so far has run.
  void quitAfterScript();
  // Everything the client (and the frame, for WM_SYSCOMMAND) received, in order.
  std::vector<Received>& received();
  // The low 16 bits of mp1 of every message msg received, in order.
  std::vector<USHORT> commands(ULONG msg);
  // The terminal cell where text first appears at or below row fromRow; fails the test when
  // it is not on the screen.
  void cellOf(const std::string& text, int& column, int& row, int fromRow = 0);
  SWP framePos();

  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

// WinPopupMenu flags the client uses on a button-2 double click (the test may change them).
extern ULONG popupFlags;

}  // namespace frame_test
