// shell_test.cpp: the task list (FCF_TASKLIST and WinAddSwitchEntry) and the terminal title
// that follows the active frame.
#include <cstring>

#include "tests/pm_frame/frame_fixture.h"

namespace frame_test {
namespace {

using TaskList = FrameTest;

std::string entryTitle(HSWITCH hsw) {
  SWCNTRL entry{};
  if (WinQuerySwitchEntry(hsw, &entry) != 0) return "(no entry)";
  return entry.szSwtitle;
}

TEST_F(TaskList, FrameIsListedUnderItsTitleAndAddedEntriesAreKeptApart) {
  createMain();
  const HSWITCH own = WinQuerySwitchHandle(frame, 0);
  ASSERT_NE(own, NULLHANDLE) << "FCF_TASKLIST made no entry";
  EXPECT_EQ(entryTitle(own), "Main - test frame");
  WinSetWindowText(frame, "Renamed");
  EXPECT_EQ(entryTitle(own), "Renamed") << "an entry without its own title follows the window";

  // A program's own entry: visible, jumpable, no title of its own.
  SWCNTRL control{};
  control.hwnd = frame;
  control.uchVisibility = SWL_VISIBLE;
  control.fbJump = SWL_JUMPABLE;
  const HSWITCH added = WinAddSwitchEntry(&control);
  ASSERT_NE(added, NULLHANDLE);
  EXPECT_NE(added, own);
  SWCNTRL stored{};
  ASSERT_EQ(WinQuerySwitchEntry(added, &stored), 0u);
  EXPECT_EQ(stored.hwnd, frame);
  EXPECT_EQ(stored.uchVisibility, static_cast<ULONG>(SWL_VISIBLE));
  EXPECT_EQ(stored.fbJump, static_cast<ULONG>(SWL_JUMPABLE));
  // A changed entry keeps its own title, made a terminated string whatever the caller gave.
  SWCNTRL changed = stored;
  std::memset(changed.szSwtitle, 'x', sizeof changed.szSwtitle);
  ASSERT_EQ(WinChangeSwitchEntry(added, &changed), 0u);
  EXPECT_EQ(entryTitle(added), std::string(sizeof changed.szSwtitle - 1, 'x'));
  EXPECT_NE(WinChangeSwitchEntry(0x7777, &changed), 0u)
      << "an entry that does not exist was changed";
  EXPECT_EQ(WinRemoveSwitchEntry(added), 0u);
  EXPECT_NE(WinRemoveSwitchEntry(added), 0u) << "a removed entry was removed twice";
  EXPECT_EQ(entryTitle(own), "Renamed");

  WinAddSwitchEntry(&control);
  WinDestroyWindow(frame);
  EXPECT_EQ(WinQuerySwitchHandle(frame, 0), NULLHANDLE)
      << "a destroyed frame stayed in the task list";
}

TEST_F(TaskList, FrameWithoutTheFlagIsNotListed) {
  createMain(FCF_TITLEBAR | FCF_SYSMENU);
  EXPECT_EQ(WinQuerySwitchHandle(frame, 0), NULLHANDLE);
}

using TerminalTitle = FrameTest;

TEST_F(TerminalTitle, FollowsTheActiveFrameAndItsText) {
  createMain();
  EXPECT_EQ(driver().title(), "Main - test frame");
  WinSetWindowText(frame, "Caf\x82 \x1B[2J");  // code page 437 e-acute and an escape byte
  EXPECT_EQ(driver().title(), "Café ←[2J") << "the title must reach the terminal as glyphs";
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
  HWND second = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Frame Test Client", "Second", 0,
                                   NULLHANDLE, 7, nullptr);
  WinSetWindowPos(second, HWND_TOP, 0, 0, 200, 64, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  EXPECT_EQ(driver().title(), "Second");
  WinSetActiveWindow(HWND_DESKTOP, frame);
  EXPECT_EQ(driver().title(), "Café ←[2J");
  WinDestroyWindow(second);
}

}  // namespace
}  // namespace frame_test
