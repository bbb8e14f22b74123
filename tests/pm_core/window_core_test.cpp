// window_core_test.cpp: handles, the window tree, classes, window words and text, positions,
// z-order, keeping windows on screen, the cell rounding rule, focus and activation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pm/core/message_names.h"
#include "pm/core/units.h"
#include "pm/core/window_system.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

using pm::testing::SeenMessage;
pm::testing::MessageLog seen;
PVOID createData = nullptr;
std::string createText;

MRESULT EXPENTRY recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  pm::testing::record(seen, hwnd, msg, mp1, mp2);
  if (msg == WM_CREATE) {
    createData = PVOIDFROMMP(mp1);
    auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    createText = cs && cs->pszText ? cs->pszText : "";
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::vector<std::string> namesFor(HWND hwnd) { return pm::testing::messageNames(seen, hwnd); }

class WindowCore : public pm::testing::PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    seen.clear();
    ASSERT_TRUE(WinRegisterClass(hab, "Recorder", recordingProc, 0, 8));
  }
  HWND make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 1, HWND behind = HWND_TOP,
            ULONG style = WS_VISIBLE) {
    return WinCreateWindow(parent, "Recorder", "text", style, x, y, cx, cy, parent, behind, id,
                           nullptr, nullptr);
  }
};

TEST_F(WindowCore, StaleHandlesAreRefused) {
  const HWND a = make(HWND_DESKTOP, 0, 0, 80, 32);
  ASSERT_NE(a, NULLHANDLE);
  ASSERT_TRUE(WinDestroyWindow(a));
  EXPECT_FALSE(WinIsWindow(hab, a));
  const HWND b = make(HWND_DESKTOP, 0, 0, 80, 32);
  EXPECT_NE(a, b) << "a new window must not reuse a destroyed window's handle";
  EXPECT_FALSE(WinSetWindowText(a, "x"));
  EXPECT_FALSE(WinPostMsg(a, WM_USER, MPVOID, MPVOID));
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), NULLHANDLE);
  EXPECT_FALSE(WinIsWindow(hab, 0x12345678));
}

TEST_F(WindowCore, CreateSendsCreateWithControlDataAndDestroyGoesDownTheTree) {
  int data = 42;
  const HWND parent = WinCreateWindow(HWND_DESKTOP, "Recorder", "Parent", 0, 0, 0, 160, 64,
                                      NULLHANDLE, HWND_TOP, 7, &data, nullptr);
  ASSERT_NE(parent, NULLHANDLE);
  EXPECT_EQ(createData, &data);
  EXPECT_EQ(createText, "Parent");
  const HWND child = make(parent, 8, 16, 40, 16, 3);
  const HWND grandchild = make(child, 0, 0, 8, 16, 4);
  EXPECT_EQ(WinQueryWindow(grandchild, QW_PARENT), child);
  EXPECT_EQ(WinWindowFromID(parent, 3), child);
  EXPECT_EQ(WinQueryWindowUShort(child, QWS_ID), 3);
  seen.clear();
  ASSERT_TRUE(WinDestroyWindow(parent));
  std::vector<HWND> destroyed;
  for (const SeenMessage& s : seen)
    if (s.msg == WM_DESTROY) destroyed.push_back(s.hwnd);
  EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child, grandchild}));
  EXPECT_FALSE(WinIsWindow(hab, child));
  EXPECT_FALSE(WinIsWindow(hab, grandchild));
}

TEST_F(WindowCore, DefaultProcedureKeepsTheTextAndQueriesHonourTheBuffer) {
  const HWND w = make(HWND_DESKTOP, 0, 0, 80, 16);
  char buffer[16];
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 4);
  EXPECT_STREQ(buffer, "text");
  ASSERT_TRUE(WinSetWindowText(w, "a longer text"));
  EXPECT_EQ(WinQueryWindowTextLength(w), 13);
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(WinQueryWindowText(w, sizeof small, small), 4);
  EXPECT_STREQ(small, "a lo");
  EXPECT_EQ(namesFor(w).back(), "WM_QUERYWINDOWPARAMS");
  EXPECT_EQ(pm::core::storedText(w), "a longer text");
}

TEST_F(WindowCore, WindowWordsStyleAndProcedure) {
  const HWND w = make(HWND_DESKTOP, 0, 0, 80, 16, 1, HWND_TOP, WS_VISIBLE | 0x0042);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE), WS_VISIBLE | 0x0042u);
  EXPECT_TRUE(WinSetWindowULong(w, 4, 0xDEADBEEF));
  EXPECT_EQ(WinQueryWindowULong(w, 4), 0xDEADBEEFu);
  int target = 0;
  EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &target));
  EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &target);
  EXPECT_FALSE(WinSetWindowULong(w, 8, 1)) << "offset past the class's 8 bytes of window words";
  EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), reinterpret_cast<PVOID>(recordingProc));
  // Short words: the id, and the class's words, little-endian like the long they lie in.
  const HWND v = make(HWND_DESKTOP, 0, 16, 80, 16, 2);
  EXPECT_TRUE(WinSetWindowUShort(v, QWS_ID, 77));
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 77), v);
  EXPECT_TRUE(WinSetWindowULong(v, 4, 0xDEADBEEF));
  EXPECT_TRUE(WinSetWindowUShort(v, 6, 0x1234));
  EXPECT_EQ(WinQueryWindowUShort(v, 6), 0x1234);
  EXPECT_EQ(WinQueryWindowULong(v, 4), 0x1234BEEFu) << "the short is the long's upper half";
  EXPECT_FALSE(WinSetWindowUShort(v, 8, 1)) << "a short past the class's 8 bytes";
}

TEST_F(WindowCore, ZOrderFollowsInsertBehindAndSwpZorder) {
  const HWND parent = make(HWND_DESKTOP, 0, 0, 320, 160);
  const HWND a = make(parent, 0, 0, 8, 16, 1, HWND_TOP);
  const HWND b = make(parent, 0, 0, 8, 16, 2, HWND_TOP);
  const HWND c = make(parent, 0, 0, 8, 16, 3, HWND_BOTTOM);
  const HWND d = make(parent, 0, 0, 8, 16, 4, a);  // just below a
  auto order = [&] {
    std::vector<HWND> out;
    for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      out.push_back(h);
    return out;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, d, c}));
  ASSERT_TRUE(WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a, d}));
  ASSERT_TRUE(WinSetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
  ASSERT_TRUE(WinSetWindowPos(a, d, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(order(), (std::vector<HWND>{b, d, a, c}));
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), c);
  EXPECT_EQ(WinQueryWindow(c, QW_PREV), a);
}

TEST_F(WindowCore, SetWindowPosSizesMovesAndReports) {
  const HWND w = make(HWND_DESKTOP, 0, 0, 80, 32, 1, HWND_TOP, 0);
  seen.clear();
  ASSERT_TRUE(
      WinSetWindowPos(w, HWND_TOP, 16, 32, 120, 48, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_EQ(swp.x, 16);
  EXPECT_EQ(swp.y, 32);
  EXPECT_EQ(swp.cx, 120);
  EXPECT_EQ(swp.cy, 48);
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(w, &r));
  EXPECT_EQ(r.xRight, 120);
  EXPECT_EQ(r.yTop, 48);
  const auto names = namesFor(w);
  EXPECT_NE(std::find(names.begin(), names.end(), "WM_SIZE"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "WM_SHOW"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "WM_ACTIVATE"), names.end());
  EXPECT_TRUE(WinIsWindowVisible(w));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), w);
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MAXIMIZE));
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_MAXIMIZED);
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE));
  EXPECT_FALSE(WinQueryWindowULong(w, QWL_STYLE) & (WS_MAXIMIZED | WS_MINIMIZED));
  EXPECT_EQ(namesFor(w).back(), "WM_MINMAXFRAME");
}

struct OnScreenCase {
  LONG x, y, cx, cy;
  LONG wantX, wantY;
};

TEST_F(WindowCore, TopLevelWindowsAreKeptOnScreen) {
  // 80 x 24 cells is a 640 x 384 desktop.
  const OnScreenCase cases[] = {
      {55, 350, 525, 75, 55, 309},     // past the top: moved down inside
      {600, 10, 100, 20, 540, 10},     // past the right edge
      {-30, -5, 100, 20, 0, 0},        // past the left and bottom edges
      {-40, -8, 720, 400, -40, -8},    // larger than the desktop, over all of it: kept
      {100, -37, 200, 400, 100, -16},  // taller, but leaving a bare row at the top
      {500, 0, 720, 20, 0, 0},         // wider, and mostly off to the right
  };
  for (const OnScreenCase& c : cases) {
    const HWND w = make(HWND_DESKTOP, 0, 0, 8, 16);
    ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, c.x, c.y, c.cx, c.cy, SWP_SIZE | SWP_MOVE));
    SWP swp;
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.x, c.wantX) << "asked for x " << c.x << " width " << c.cx;
    EXPECT_EQ(swp.y, c.wantY) << "asked for y " << c.y << " height " << c.cy;
    WinDestroyWindow(w);
  }
  // A child window is the parent's business, not the desktop's.
  const HWND parent = make(HWND_DESKTOP, 0, 0, 80, 32);
  const HWND child = make(parent, 500, 500, 8, 16);
  SWP swp;
  WinQueryWindowPos(child, &swp);
  EXPECT_EQ(swp.x, 500);
}

TEST_F(WindowCore, ResizedDesktopKeepsWindowsOnScreen) {
  const HWND w = make(HWND_DESKTOP, 560, 300, 80, 64);
  driver().resize(40, 12).then([&] {
    SWP swp;
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.x, 320 - 80);
    EXPECT_EQ(swp.y, 192 - 64);
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    EXPECT_EQ(desk.xRight, 320);
    EXPECT_EQ(desk.yTop, 192);
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  });
  runMessageLoop();
}

// A resize moves windows no further than it must: when the room comes back, each is where it
// was placed, also one larger than the small desktop, and a move in between is kept.
TEST_F(WindowCore, WindowsGoBackToTheirPlaceWhenTheDesktopGrowsAgain) {
  const HWND small = make(HWND_DESKTOP, 560, 300, 80, 64, 1);
  const HWND wide = make(HWND_DESKTOP, 40, 100, 400, 96, 2);
  auto expectAt = [](HWND w, LONG x, LONG y, const char* when) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.x, x) << "window " << WinQueryWindowUShort(w, QWS_ID) << " " << when;
    EXPECT_EQ(swp.y, y) << "window " << WinQueryWindowUShort(w, QWS_ID) << " " << when;
  };
  driver()
      .resize(10, 3)
      .then([&] {
        expectAt(small, 0, 0, "at 10 x 3");
        expectAt(wide, 0, 0, "at 10 x 3");  // larger than the desktop: from its left edge
      })
      .resize(1, 1)
      .resize(80, 24)
      .then([&] {
        expectAt(small, 560, 300, "back at 80 x 24");
        expectAt(wide, 40, 100, "back at 80 x 24");
        WinSetWindowPos(small, 0, 16, 32, 0, 0, SWP_MOVE);
      })
      .resize(20, 5)
      .resize(80, 24)
      .then([&] {
        expectAt(small, 16, 32, "moved, then back at 80 x 24");
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
      });
  runMessageLoop();
}

struct RoundingCase {
  LONG px;
  LONG wantColumn;
  LONG wantRow;
};

TEST(CellRounding, NearestEdgeWithTiesToTheLowerEdge) {
  // clang-format off
  const RoundingCase cases[] = {
      {0, 0, 0},   {3, 0, 0},   {4, 0, 0},    {5, 1, 0},    {8, 1, 0},   {9, 1, 1},
      {12, 1, 1},  {16, 2, 1},  {24, 3, 1},   {-4, -1, 0},  {-5, -1, 0}, {-9, -1, -1},
      {-12, -2, -1}, {350, 44, 22}, {309, 39, 19},
  };
  // clang-format on
  for (const RoundingCase& c : cases) {
    EXPECT_EQ(pm::cellEdgeX(c.px), c.wantColumn) << "x = " << c.px;
    EXPECT_EQ(pm::cellEdgeY(c.px), c.wantRow) << "y = " << c.px;
  }
}

TEST_F(WindowCore, WindowCellsFollowTheRuleRelativeToTheParent) {
  const HWND frame = make(HWND_DESKTOP, 55, 309, 525, 75);
  auto cells = pm::core::windowCells(frame);
  EXPECT_EQ(cells.column, 7);      // 55 px is nearer the edge at 56
  EXPECT_EQ(cells.width, 72 - 7);  // 580 px lies halfway: the lower edge, 72
  EXPECT_EQ(cells.row, 24 - 24);   // top edge at 384 px is row 24 from the bottom
  EXPECT_EQ(cells.height, 24 - 19);
  const HWND child = make(frame, 12, 8, 20, 8);  // ties: 12 -> column 1, 8 -> row 0
  cells = pm::core::windowCells(child);
  EXPECT_EQ(cells.column, 7 + 1);
  EXPECT_EQ(cells.width, 4 - 1);  // 32 px -> column 4
  EXPECT_EQ(cells.height, 1);
  EXPECT_EQ(cells.row, 24 - 19 - 1);
}

TEST_F(WindowCore, MapWindowPointsAddsTheOrigins) {
  const HWND a = make(HWND_DESKTOP, 40, 80, 200, 200);
  const HWND b = make(a, 10, 20, 50, 50);
  POINTL p[2] = {{1, 2}, {3, 4}};
  ASSERT_TRUE(WinMapWindowPoints(b, HWND_DESKTOP, p, 2));
  EXPECT_EQ(p[0].x, 51);
  EXPECT_EQ(p[0].y, 102);
  EXPECT_EQ(p[1].x, 53);
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, b, p, 2));
  EXPECT_EQ(p[0].x, 1);
  EXPECT_EQ(p[1].y, 4);
}

TEST_F(WindowCore, FocusMovesWithSetFocusMessagesAndActivation) {
  const HWND one = make(HWND_DESKTOP, 0, 0, 160, 64, 1);
  const HWND two = make(HWND_DESKTOP, 200, 0, 160, 64, 2);
  const HWND field = make(one, 8, 16, 40, 16, 10);
  seen.clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), one) << "focus activates the window's frame";
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), one) << "activation brings it to the top";
  seen.clear();
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, two));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), two);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].hwnd, one);
  EXPECT_EQ(seen[0].msg, WM_ACTIVATE);
  bool fieldLostFocus = false;
  for (const SeenMessage& s : seen)
    if (s.hwnd == field && s.msg == WM_SETFOCUS && SHORT1FROMMP(s.mp2) == FALSE)
      fieldLostFocus = true;
  EXPECT_TRUE(fieldLostFocus);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, one));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field) << "activation gives back the focus it had";
  ASSERT_TRUE(WinDestroyWindow(one));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), two) << "the next window takes the activation";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), two);
}

TEST_F(WindowCore, EnableSendsEnableAndShowsInTheStyle) {
  const HWND w = make(HWND_DESKTOP, 0, 0, 80, 16);
  seen.clear();
  ASSERT_TRUE(WinEnableWindow(w, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(w));
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_DISABLED);
  ASSERT_EQ(namesFor(w), std::vector<std::string>{"WM_ENABLE"});
  const HWND child = make(w, 0, 0, 8, 16);
  EXPECT_TRUE(WinIsWindowEnabled(child));
  EXPECT_FALSE(pm::core::isEffectivelyEnabled(child))
      << "a child of a disabled window takes no input";
}

}  // namespace

// Every class turns a mouse point into a cell the same way: floor division, so points left of
// or below a window (the mouse captured) land outside it, never on its first column or row.
TEST_F(WindowCore, PointsRoundDownToCellsCountedFromTheTopLeft) {
  const HWND w = make(HWND_DESKTOP, 80, 64, 10 * 8, 4 * 16);  // columns 10..19, 4 rows
  ASSERT_NE(w, NULLHANDLE);
  struct Case {
    LONG x, y;
    int column, row;
  } cases[] = {
      {0, 0, 0, 3},     {7, 15, 0, 3},   {8, 16, 1, 2},    {79, 63, 9, 0},
      {80, 64, 10, -1}, {-1, -1, -1, 4}, {-8, -16, -1, 4}, {-9, -17, -2, 5},
  };
  for (const Case& c : cases) {
    const pm::core::CellOffset at = pm::core::cellOfMouse(w, MPFROM2SHORT(c.x, c.y));
    EXPECT_EQ(at.column, c.column) << "column of x " << c.x;
    EXPECT_EQ(at.row, c.row) << "row of y " << c.y;
  }
  // On the desktop, rows count from the terminal's top row.
  EXPECT_EQ(pm::core::cellOfPoint(HWND_DESKTOP, 0, 0).row, 23);
  EXPECT_EQ(pm::core::cellOfPoint(HWND_DESKTOP, 8 * 79, 16 * 23).column, 79);
}

// The message trace, a developer's view of the traffic: one line for every message sent,
// posted and dispatched, naming how, the window, the message and its parameters.
TEST_F(WindowCore, MessageTraceNamesEverySendPostAndDispatch) {
  const HWND w = make(HWND_DESKTOP, 0, 0, 80, 32);
  ASSERT_NE(w, NULLHANDLE);
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  seen.clear();
  pm::setMessageTrace(trace);
  WinSendMsg(w, WM_USER + 5, MPFROMLONG(0x12), MPFROMLONG(0x34));
  WinPostMsg(w, WM_COMMAND, MPFROMSHORT(77), MPVOID);
  QMSG qmsg{};
  const bool taken = WinPeekMsg(hab, &qmsg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE);
  if (taken) WinDispatchMsg(hab, &qmsg);
  pm::setMessageTrace(nullptr);
  WinSendMsg(w, WM_USER, MPVOID, MPVOID);  // not traced any more

  std::rewind(trace);
  std::vector<std::vector<std::string>> lines;
  char line[256];
  while (std::fgets(line, sizeof line, trace)) {
    std::vector<std::string> words;
    for (char* word = std::strtok(line, " \n"); word; word = std::strtok(nullptr, " \n"))
      words.push_back(word);
    lines.push_back(words);
  }
  std::fclose(trace);
  ASSERT_TRUE(taken);
  char window[16];
  std::snprintf(window, sizeof window, "%08lX", static_cast<unsigned long>(w));
  const std::vector<std::vector<std::string>> expected = {
      {"send", window, "WM_USER+5", "00000012", "00000034"},
      {"post", window, "WM_COMMAND", "0000004D", "00000000"},
      {"dispatch", window, "WM_COMMAND", "0000004D", "00000000"},
  };
  EXPECT_EQ(lines, expected);
  // Traced or not, the window gets them all.
  EXPECT_EQ(namesFor(w), (std::vector<std::string>{"WM_USER+5", "WM_COMMAND", "WM_USER+0"}));
}
