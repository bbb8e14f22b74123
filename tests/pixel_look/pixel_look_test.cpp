// pixel_look_test.cpp: the pixel look's measured behaviour on a pixel desktop, with the real
// font: entry fields scroll by whole characters and mark a cut, message boxes wrap in the
// font, pull-downs fit their labels and open under their item, the icons are what they say,
// and the mouse chooses menu items and presses buttons by pixels.
#include <gtest/gtest.h>

#include "calc/summary_dialog.h"
#include "dialogs/entry_dialogs.h"
#include "pm/controls/entry_field.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/text_measure.h"
#include "pm/headless/driver.h"
#include "pm/help/help_window.h"
#include "pm/menu/menu_internal.h"
#include "pm/pixel_look/icons.h"
#include "pm/pm.h"
#include "shell/shell.h"
#include "tests/dialogs/dialog_test_support.h"

namespace {

using pm::controls::EntryField;
using pm::controls::EntryPixelLayout;

class PixelLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProfileToFirstStart();
    anchor = WinInitialize(0);
    ASSERT_NE(anchor, NULLHANDLE);
    hmq = WinCreateMsgQueue(anchor, 0);
    measure = pm::core::textMeasure();
    ASSERT_NE(measure, nullptr) << "the pixel desktop installs the font's measure";
  }
  void TearDown() override {
    EXPECT_FALSE(driver.starved()) << driver.starvedWhere();
    EXPECT_EQ(driver.pendingSteps(), 0u);
    EXPECT_EQ(driver.paintFault(), "");
    WinDestroyMsgQueue(hmq);
    WinTerminate(anchor);
  }
  // A desktop point (top-left origin) in the middle of a window.
  static void middleOf(HWND hwnd, int* x, int* y) {
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    POINTL centre{rect.xRight / 2, rect.yTop / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &centre, 1);
    RECTL desk{};
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    *x = static_cast<int>(centre.x);
    *y = static_cast<int>(desk.yTop - 1 - centre.y);
  }
  int width(std::string_view text) const { return measure->textWidth(text); }

  pm::headless::Driver driver{pm::headless::PixelDesktop{}};
  HAB anchor = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  const pm::TextMeasure* measure = nullptr;
};

// The Rate field of Wage Entry (41 units, ES_RIGHT | ES_MARGIN) with texts that fit and that
// do not, with and without the caret to follow.
TEST_F(PixelLookTest, EntryFieldsShowWholeCharactersAndMarkACut) {
  struct Case {
    const char* text;
    bool focusAtEnd;
    bool cutLeft, cutRight;
  };
  const Case cases[] = {
      {"25.00", false, false, false},
      {"12345678901234567890", false, false, true},  // the beginning, the rest cut
      {"12345678901234567890", true, true, false},   // End: the end, the beginning cut
  };
  for (const Case& c : cases) {
    driver.then([&] {
      HWND dlg = ActiveWindow();
      HWND field = WinWindowFromID(dlg, IDE_RATE);
      WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(32), MPVOID);
      WinSetWindowText(field, c.text);
      WinSetFocus(HWND_DESKTOP, c.focusAtEnd ? field : WinWindowFromID(dlg, DID_OK));
      if (c.focusAtEnd) WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(32, 32), MPVOID);
      RECTL rect{};
      WinQueryWindowRect(field, &rect);
      EntryField* state = pm::controls::controlOf<EntryField>(field);
      ASSERT_NE(state, nullptr);
      const EntryPixelLayout layout =
          pm::controls::layoutEntryPixels(field, *state, *measure, static_cast<int>(rect.xRight));
      EXPECT_EQ(layout.cutLeft, c.cutLeft) << c.text;
      EXPECT_EQ(layout.cutRight, c.cutRight) << c.text;
      const std::string shown = state->text.substr(state->first, layout.shown);
      // Whole characters only, clear of the marks, so a cut figure never reads as another.
      const int room = layout.right - layout.left -
                       (layout.cutLeft ? EntryPixelLayout::kCutMark : 0) -
                       (layout.cutRight ? EntryPixelLayout::kCutMark : 0);
      EXPECT_LE(width(shown), room) << c.text;
      if (!layout.cutLeft && !layout.cutRight) {
        EXPECT_EQ(layout.origin + width(shown), layout.right) << "ES_RIGHT aligns right";
      }
      if (c.focusAtEnd) {
        EXPECT_EQ(state->first + layout.shown, state->text.size()) << "the caret's end in view";
        EXPECT_EQ(layout.caretX, layout.origin + width(shown));
      }
    });
  }
  driver.key(VK_ESC);
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WAGEENTRYDLGPROC, NULLHANDLE, IDD_WAGEENTRY, nullptr);
}

// A long message wraps in the font: every line fits its static and the box, beside the icon.
TEST_F(PixelLookTest, MessageBoxesWrapInTheFont) {
  const std::string text(
      "Personal Exemption has not been entered, and this sentence goes on for long enough that "
      "it must be wrapped onto several lines of the box");
  driver.then([&] {
    HWND box = ActiveWindow();
    HWND icon = WinWindowFromID(box, 0x7FFF);
    ASSERT_NE(icon, NULLHANDLE) << "MB_ERROR shows its icon";
    SWP iconPos{};
    WinQueryWindowPos(icon, &iconPos);
    EXPECT_GE(iconPos.cx, pm::look::kIconSize);
    EXPECT_GE(iconPos.cy, pm::look::kIconSize);
    SWP boxPos{};
    WinQueryWindowPos(box, &boxPos);
    std::string joined;
    int lines = 0;
    for (USHORT id = 0x7F00; HWND line = WinWindowFromID(box, id); ++id, ++lines) {
      char buffer[256] = "";
      WinQueryWindowText(line, sizeof buffer, buffer);
      SWP pos{};
      WinQueryWindowPos(line, &pos);
      EXPECT_LE(width(buffer), pos.cx) << buffer;
      EXPECT_GE(pos.x, iconPos.x + iconPos.cx) << "text beside the icon";
      EXPECT_LE(pos.x + pos.cx, boxPos.cx);
      joined += (joined.empty() ? "" : " ") + std::string(buffer);
    }
    EXPECT_GE(lines, 2);
    EXPECT_EQ(joined, text) << "wrapping loses nothing but the blanks it breaks at";
  });
  driver.key(VK_ESC);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Exemption Entry", 2200,
                MB_OK | MB_ERROR);
}

// A label's text in its rectangle by DT_* alignment: the ink's bounding box, found in the
// label's own surface (a label made on the desktop is a top-level window of its own).
TEST_F(PixelLookTest, StaticTextIsAlignedByItsDtStyle) {
  struct Case {
    ULONG style;
    char horizontal, vertical;  // l c r, t m b
  };
  const Case cases[] = {
      {DT_LEFT | DT_TOP, 'l', 't'},     {DT_CENTER | DT_TOP, 'c', 't'},
      {DT_RIGHT | DT_TOP, 'r', 't'},    {DT_LEFT | DT_VCENTER, 'l', 'm'},
      {DT_RIGHT | DT_BOTTOM, 'r', 'b'}, {DT_CENTER | DT_VCENTER | DT_MNEMONIC, 'c', 'm'},
  };
  constexpr int kWidth = 200, kHeight = 48;
  const uint32_t background = pm::pixelColour(pm::PixelColour::DialogBackground);
  for (const Case& c : cases) {
    HWND label =
        WinCreateWindow(HWND_DESKTOP, WC_STATIC, "Ex~emption", WS_VISIBLE | SS_TEXT | c.style, 100,
                        100, kWidth, kHeight, HWND_DESKTOP, HWND_TOP, 1, nullptr, nullptr);
    driver.then([&, label] {
      const pm::PixelSurface* surface = driver.surface(label);
      ASSERT_NE(surface, nullptr);
      int left = kWidth, right = -1, top = kHeight, bottom = -1;
      for (int y = 0; y < surface->height; ++y)
        for (int x = 0; x < surface->width; ++x)
          if (surface->at(x, y) != background) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      ASSERT_GE(right, 0) << "no text drawn";
      const int text = (c.style & DT_MNEMONIC)
                           ? pm::core::mnemonicTextWidthPixels(*measure, "Ex~emption")
                           : width("Ex~emption");
      const int line = measure->metrics().height;
      // The text's advance starts where the alignment puts it; its ink a pixel or two inside.
      const int startsAt = c.horizontal == 'l'   ? 0
                           : c.horizontal == 'r' ? kWidth - text
                                                 : (kWidth - text) / 2;
      EXPECT_NEAR(left, startsAt, 2) << c.style;
      EXPECT_NEAR(right, startsAt + text - 1, 2) << c.style;
      const int lineTop = c.vertical == 't'   ? 0
                          : c.vertical == 'b' ? kHeight - line
                                              : (kHeight - line) / 2;
      EXPECT_GE(top, lineTop) << c.style;
      EXPECT_LT(bottom, lineTop + line) << c.style;
      WinDestroyWindow(label);
    });
  }
  driver.then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
  QMSG qmsg;
  while (WinGetMsg(anchor, &qmsg, 0, 0, 0)) WinDispatchMsg(anchor, &qmsg);
}

// A disabled push button and entry field are greyed: their text in the disabled colour, none
// in the enabled one; enabled again, they look as before.
TEST_F(PixelLookTest, DisabledControlsAreGreyed) {
  const auto count = [&](HWND control, pm::PixelColour colour) {
    const pm::PixelSurface* surface = driver.surface(ActiveWindow());
    const pm::PixelRect r = pm::core::rectInTopLevel(control);
    int found = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        found += surface->at(x, y) == pm::pixelColour(colour);
    return found;
  };
  struct Seen {
    int text, disabled;
  };
  Seen before[2]{}, greyed[2]{}, after[2]{};
  const USHORT ids[2] = {DID_CANCEL, IDE_HOURS};
  const pm::PixelColour texts[2] = {pm::PixelColour::ButtonText, pm::PixelColour::EntryText};
  auto look = [&](Seen* seen) {
    for (int i = 0; i < 2; ++i) {
      HWND control = WinWindowFromID(ActiveWindow(), ids[i]);
      seen[i] = {count(control, texts[i]), count(control, pm::PixelColour::DisabledText)};
    }
  };
  driver.then([&] {
    look(before);
    for (USHORT id : ids) WinEnableWindow(WinWindowFromID(ActiveWindow(), id), FALSE);
  });
  driver.then([&] {
    look(greyed);
    for (USHORT id : ids) WinEnableWindow(WinWindowFromID(ActiveWindow(), id), TRUE);
  });
  driver.then([&] { look(after); }).key(VK_ESC);
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WAGEENTRYDLGPROC, NULLHANDLE, IDD_WAGEENTRY, nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(before[i].text, 0) << ids[i];
    EXPECT_EQ(before[i].disabled, 0) << ids[i];
    EXPECT_EQ(greyed[i].text, 0) << ids[i] << ": no enabled text colour left";
    EXPECT_GT(greyed[i].disabled, 0) << ids[i];
    EXPECT_EQ(after[i].text, before[i].text) << ids[i];
  }
}

TEST_F(PixelLookTest, TheErrorIconIsARedDiscWithAWhiteCross) {
  const pm::PixelIcon* icon = pm::look::messageIcon("(X)");
  ASSERT_NE(icon, nullptr);
  auto at = [&](int x, int y) { return icon->argb[static_cast<size_t>(y) * icon->width + x]; };
  const int c = icon->width / 2;
  EXPECT_EQ(at(0, 0) >> 24, 0u) << "outside the disc is clear";
  EXPECT_EQ(at(c, c), 0xFF000000u | pm::pixelColour(pm::PixelColour::IconErrorMark)) << "the cross";
  EXPECT_EQ(at(c, 4), 0xFF000000u | pm::pixelColour(pm::PixelColour::IconError)) << "the disc";
  EXPECT_EQ(pm::look::messageIcon("(Z)"), nullptr);
}

// The main window's action bar: each pull-down fits its labels and opens under its item.
class PixelShellTest : public PixelLookTest {
 protected:
  void SetUp() override {
    PixelLookTest::SetUp();
    hab = anchor;  // the program's anchor block, as its entry routine sets it
    WinRegisterClass(hab, szClientClass, CLIENTWNDPROC, CS_SIZEREDRAW, 0);
    ULONG flCreate = 0xC3F;
    driver.key(VK_NEWLINE);
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClientClass, szMainTitle, 0,
                                   NULLHANDLE, ID_MAINWND, &hwndClient);
    ASSERT_NE(hwndFrame, NULLHANDLE);
    WinSetWindowPos(hwndFrame, HWND_TOP, 55, 350, 525, 75,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  }
  void TearDown() override {
    WinDestroyWindow(hwndFrame);
    hwndFrame = hwndClient = NULLHANDLE;
    PixelLookTest::TearDown();
  }
  void runUntilQuit() {
    QMSG qmsg;
    while (WinGetMsg(anchor, &qmsg, 0, 0, 0)) WinDispatchMsg(anchor, &qmsg);
  }
};

TEST_F(PixelShellTest, PullDownsFitTheirLabelsAndOpenUnderTheirItem) {
  using pm::menu::PixelItemRect;
  const HWND bar = WinWindowFromID(hwndFrame, FID_MENU);
  for (int item = 0; item < 4; ++item) {
    if (item == 2) continue;  // E~xit has no pull-down
    driver.key(VK_F10);
    for (int i = 0; i < item; ++i) driver.key(VK_RIGHT);
    driver.key(VK_DOWN).then([&, item] {
      const auto& barItems = pm::menu::menuData(bar)->items;
      const HWND pullDown = barItems[static_cast<size_t>(item)].submenu;
      ASSERT_TRUE(WinIsWindowVisible(pullDown)) << barItems[static_cast<size_t>(item)].text;
      const std::vector<PixelItemRect> rects = pm::menu::itemRectsPixels(pullDown, *measure);
      const auto& items = pm::menu::menuData(pullDown)->items;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].style & MIS_SEPARATOR) continue;
        EXPECT_LT(pm::core::mnemonicTextWidthPixels(*measure, pm::menu::labelOf(items[i])) +
                      pm::menu::PixelMenuMetrics::kCheckRoom,
                  rects[i].width)
            << items[i].text;
      }
      // The pull-down's top edge is the bar item's bottom edge, its left edge the item's.
      const PixelItemRect under =
          pm::menu::itemRectsPixels(bar, *measure)[static_cast<size_t>(item)];
      POINTL itemCorner{under.x, 0};
      WinMapWindowPoints(bar, HWND_DESKTOP, &itemCorner, 1);
      SWP pos{};
      WinQueryWindowPos(pullDown, &pos);
      EXPECT_EQ(pos.x, itemCorner.x);
      EXPECT_EQ(pos.y + pos.cy, itemCorner.y);
    });
    driver.key(VK_ESC).key(VK_ESC);
  }
  driver.then([] { WinPostMsg(hwndClient, WM_QUIT, 0, 0); });
  runUntilQuit();
}

TEST_F(PixelShellTest, TheMouseChoosesAMenuItemAndPressesAButtonByPixels) {
  const HWND bar = WinWindowFromID(hwndFrame, FID_MENU);
  bool summaryOpened = false, pullDownOpened = false;
  // Display opens by a click; a click on its one item opens the Earnings Summary, whose Ok a
  // click presses. Each step queues the click that follows from what it sees.
  const auto pressOk = [&] {
    const HWND summary = ActiveWindow();
    char title[64] = "";
    WinQueryWindowText(summary, sizeof title, title);
    summaryOpened = std::string(title) == "Earnings Summary";
    int x = 0, y = 0;
    middleOf(WinWindowFromID(summary, DID_OK), &x, &y);
    driver.clickAt(x, y).then([] { WinPostMsg(hwndClient, WM_QUIT, 0, 0); });
  };
  const auto chooseSummary = [&] {
    const HWND pullDown = pm::menu::menuData(bar)->items[1].submenu;
    pullDownOpened = WinIsWindowVisible(pullDown);
    int x = 0, y = 0;
    middleOf(pullDown, &x, &y);
    driver.clickAt(x, y).then(pressOk);
  };
  driver.then([&] {
    const auto rect = pm::menu::itemRectsPixels(bar, *measure)[1];
    POINTL at{rect.x + rect.width / 2, rect.height / 2};
    WinMapWindowPoints(bar, HWND_DESKTOP, &at, 1);
    RECTL desk{};
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    driver.clickAt(static_cast<int>(at.x), static_cast<int>(desk.yTop - 1 - at.y))
        .then(chooseSummary);
  });
  runUntilQuit();
  EXPECT_TRUE(pullDownOpened) << "Display's pull-down opened by the click";
  EXPECT_TRUE(summaryOpened) << "the click on Earnings Summary opened it";
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndFrame) << "the click on Ok closed it";
}

// The main window (at 55, 350, 525 x 75: its top-left desktop pixel is 55, 599) sized by its
// bottom-right corner and moved by its title bar, both to the pixel. (The pointer stays on the
// window: the headless desktop hands on no motion outside a window.)
TEST_F(PixelShellTest, TheMouseSizesByACornerAndMovesByTheTitleToThePixel) {
  SWP sized{}, moved{};
  driver.mouseAt(pm::MouseAction::Down, 579, 673)
      .mouseAt(pm::MouseAction::Move, 539, 663)
      .mouseAt(pm::MouseAction::Up, 539, 663)
      .then([&] { WinQueryWindowPos(hwndFrame, &sized); })
      .mouseAt(pm::MouseAction::Down, 300, 612)
      .mouseAt(pm::MouseAction::Move, 303, 607)
      .mouseAt(pm::MouseAction::Up, 303, 607)
      .then([&] {
        WinQueryWindowPos(hwndFrame, &moved);
        WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID);
      });
  runUntilQuit();
  EXPECT_EQ(sized.x, 55);
  EXPECT_EQ(sized.y, 360) << "the bottom edge went 10 pixels up";
  EXPECT_EQ(sized.cx, 485);
  EXPECT_EQ(sized.cy, 65);
  EXPECT_EQ(moved.x, 58);
  EXPECT_EQ(moved.y, 365) << "moved 3 right and 5 up";
  EXPECT_EQ(moved.cx, 485);
}

// F1 in Wage Entry shows its panel; a click on its link, found by the layout in pixels,
// follows it; a click on the scroll bar below the thumb pages down.
class PixelHelpTest : public ShellTest {
 protected:
  PixelHelpTest() : ShellTest(pm::headless::PixelDesktop{}) {}
};

TEST_F(PixelHelpTest, AClickFollowsALinkAndPagesTheScrollBar) {
  std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP"));
  InitHelp();
  ASSERT_NE(hwndHelpInstance, NULLHANDLE);
  CreateMainWindow();
  std::string before, after;
  int topAfterPage = -1;
  // A desktop point (top-left origin) of a point in the help client (top-left origin).
  const auto desktopPoint = [](HWND client, int x, int y, int* dx, int* dy) {
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    POINTL point{x, rect.yTop - 1 - y};
    WinMapWindowPoints(client, HWND_DESKTOP, &point, 1);
    *dx = static_cast<int>(point.x);
    *dy = static_cast<int>(1024 - 1 - point.y);
  };
  driver.key(VK_F1).then([&] {
    pm::help::HelpWindow* w = pm::help::openHelpWindow();
    ASSERT_NE(w, nullptr);
    before = w->page.panel->title;
    const auto* measure = pm::core::textMeasure();
    const auto g = pm::help::HelpPixelGeometry::of(w->client, *measure);
    const pm::help::PanelLayout& layout = pm::help::layoutOf(*w);
    // The first link on a line in view: its middle.
    for (int row = 0; row < g.textRows; ++row) {
      const auto& line = layout.lines[static_cast<size_t>(w->page.top + row)];
      int left = pm::help::HelpPixelGeometry::kPad;
      for (const pm::help::LineSegment& segment : line.segments) {
        if (segment.x >= 0) left = pm::help::HelpPixelGeometry::kPad + segment.x;
        const int width = measure->textWidth(segment.text);
        if (segment.link >= 0) {
          int x = 0, y = 0;
          desktopPoint(w->client, left + width / 2, g.textTop + row * g.line + g.line / 2, &x, &y);
          driver.clickAt(x, y).then([&, measure] {
            pm::help::HelpWindow* shown = pm::help::openHelpWindow();
            after = shown->page.panel->title;
            driver.key(VK_BACKSPACE).then([&, measure] {
              pm::help::HelpWindow* back = pm::help::openHelpWindow();
              const auto gb = pm::help::HelpPixelGeometry::of(back->client, *measure);
              int x2 = 0, y2 = 0;
              desktopPoint(back->client, gb.scrollBarX() + 4,
                           gb.textTop + gb.textRows * gb.line - 3, &x2, &y2);
              driver.clickAt(x2, y2).then([&] {
                topAfterPage = pm::help::openHelpWindow()->page.top;
                driver.key(VK_ESC).key(VK_ESC);
              });
            });
          });
          return;
        }
        left += width;
      }
    }
    ADD_FAILURE() << "no link in view";
    driver.key(VK_ESC).key(VK_ESC);
  });
  WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_WAGEENTRY), MPVOID);
  EXPECT_EQ(before, "Wage Entry");
  EXPECT_EQ(after, "Personal Entry") << "the click followed the link";
  EXPECT_GT(topAfterPage, 0) << "the click below the thumb paged down";
}

}  // namespace
