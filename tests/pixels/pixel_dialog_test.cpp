// pixel_dialog_test.cpp: the program's dialogs on a pixel desktop: each dialog's windows where
// the font's dialog units put them (a geometry golden and a golden picture per dialog, as it
// opens) and centred by CenterDialog's arithmetic; what the backend is told about the top-level
// windows; a typed key composing only its field; a move that keeps the picture; clicks at desktop
// points; a close from the window manager. The fixture's paint check compares every surface with
// the same composed afresh.
#include "calc/summary_dialog.h"
#include "dialogs/entry_dialogs.h"
#include "pixel_support.h"
#include "pm/core/pixel_composer.h"

namespace {

struct DialogCase {
  const char* name;
  PFNWP procedure;
  ULONG id;
};

const DialogCase kDialogs[] = {
    {"about", ABOUTBOXDLGPROC, IDD_ABOUT},
    {"wage_entry", WAGEENTRYDLGPROC, IDD_WAGEENTRY},
    {"personal_entry", PERSONALENTRYDLGPROC, IDD_PERSONALENTRY},
    {"earnings_summary", EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY},
};

class PixelDialogTest : public PixelProgramTest,
                        public ::testing::WithParamInterface<DialogCase> {};

TEST_P(PixelDialogTest, OpensCentredWithEveryWindowWhereItsUnitsPutIt) {
  const DialogCase& c = GetParam();
  driver.then([&] {
    const HWND dlg = ActiveWindow();
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    // CenterDialog's integer arithmetic on the 1280 x 1024 desktop.
    EXPECT_EQ(swp.x, (1280 - swp.cx) / 2);
    EXPECT_EQ(swp.y, (1024 - swp.cy) / 2);
    const pm::TopLevelInfo* info = driver.topLevel(dlg);
    ASSERT_NE(info, nullptr) << "the backend was not told of the dialog";
    EXPECT_EQ(info->kind, pm::TopLevelKind::Dialog);
    EXPECT_TRUE(info->visible);
    EXPECT_TRUE(info->modal);
    EXPECT_EQ(info->rect, (pm::PixelRect{swp.x, swp.y, swp.cx, swp.cy}));
    const pm::PixelSurface* surface = driver.surface(dlg);
    ASSERT_NE(surface, nullptr) << "no surface was presented";
    EXPECT_EQ(surface->width, swp.cx);
    EXPECT_EQ(surface->height, swp.cy);
    ExpectGoldenGeometry(c.name, Geometry(dlg));
    pm::testing::expectGoldenPicture(PixelGoldenDir(), c.name, *surface);
  });
  driver.key(VK_ESC);
  RunDialog(c.procedure, c.id);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, PixelDialogTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// CenterDialog on a desktop of another size, odd in both directions, and on one smaller than
// the dialog (a negative position, kept).
struct DesktopSize {
  int width, height;
};
class SizedDesktopTest : public PixelProgramTest,
                         public ::testing::WithParamInterface<DesktopSize> {
 protected:
  SizedDesktopTest()
      : PixelProgramTest(pm::headless::PixelDesktop{GetParam().width, GetParam().height, 1}) {}
};

TEST_P(SizedDesktopTest, CenterDialogCentresOnIt) {
  const DesktopSize size = GetParam();
  driver.then([&] {
    SWP swp;
    WinQueryWindowPos(ActiveWindow(), &swp);
    EXPECT_EQ(swp.x, (size.width - swp.cx) / 2);
    EXPECT_EQ(swp.y, (size.height - swp.cy) / 2);
  });
  driver.key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizedDesktopTest,
                         ::testing::Values(DesktopSize{1023, 767}, DesktopSize{300, 200}));

class PixelInputTest : public PixelProgramTest {};

// A typed character composes the field it went into and nothing else.
TEST_F(PixelInputTest, ATypedKeyComposesOnlyItsField) {
  HWND dlg = NULLHANDLE;
  driver.then([&] { dlg = ActiveWindow(); }).type("7").then([&] {
    const HWND field = WinWindowFromID(dlg, IDE_RATE);
    SWP swp;
    WinQueryWindowPos(field, &swp);
    EXPECT_GT(driver.lastFramePixels(), 0);
    EXPECT_LE(driver.lastFramePixels(), static_cast<long>(swp.cx) * swp.cy)
        << "more than the Rate field was composed for one key";
    EXPECT_EQ(FieldText(dlg, IDE_RATE), "7");
  });
  driver.key(VK_ESC);
  RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY);
}

// The window manager moves the dialog: the core takes the place, and no pixel is composed.
TEST_F(PixelInputTest, AMovedDialogKeepsItsPicture) {
  HWND dlg = NULLHANDLE;
  int frames = 0;
  driver.then([&] {
    dlg = ActiveWindow();
    frames = driver.frames();
  });
  driver.then([&] {
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    driver.windowGeometry(dlg, 10, 20, swp.cx, swp.cy).then([&, swp] {
      SWP moved;
      WinQueryWindowPos(dlg, &moved);
      EXPECT_EQ(moved.x, 10);
      EXPECT_EQ(moved.y, 20);
      EXPECT_EQ(driver.topLevel(dlg)->rect, (pm::PixelRect{10, 20, swp.cx, swp.cy}));
      EXPECT_EQ(driver.frames(), frames) << "a move composed pixels again";
    });
    driver.key(VK_ESC);
  });
  RunDialog(ABOUTBOXDLGPROC, IDD_ABOUT);
}

// A click at the desktop point of a button presses it; a close from the window manager is the
// dialog's Cancel.
TEST_F(PixelInputTest, ClicksAtDesktopPointsAndTheWindowManagersCloseReachTheDialog) {
  driver.then([&] {
    const HWND dlg = ActiveWindow();
    const HWND cancel = WinWindowFromID(dlg, DID_CANCEL);
    POINTL centre{0, 0};
    SWP swp;
    WinQueryWindowPos(cancel, &swp);
    centre = {swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(cancel, HWND_DESKTOP, &centre, 1);
    driver.clickAt(centre.x, 1024 - 1 - centre.y);
  });
  EXPECT_EQ(RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY), static_cast<ULONG>(DID_CANCEL));

  driver.then([&] { driver.windowClose(ActiveWindow()); });
  EXPECT_EQ(RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY), static_cast<ULONG>(DID_CANCEL));
}

}  // namespace
