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

namespace {

// A burst of input (a paste) is one frame on a pixel desktop too.
TEST_F(PixelInputTest, APasteEndsInOneFrame) {
  HWND dlg = NULLHANDLE;
  int frames = 0;
  driver.then([&] {
    dlg = ActiveWindow();
    frames = driver.frames();
  });
  driver.paste("12.5").then([&] {
    EXPECT_EQ(FieldText(dlg, IDE_RATE), "12.5");
    EXPECT_EQ(driver.frames(), frames + 1);
  });
  driver.key(VK_ESC);
  RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY);
}

// While a modal dialog is up, its owner's window coming forward (the window manager's focus,
// or a click on it) brings the dialog forward instead, and the click beeps.
TEST_F(PixelInputTest, TheOwnerOfAModalDialogHandsTheActivationToIt) {
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  const HWND owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "Owner", 0,
                                        NULLHANDLE, 0, &client);
  ASSERT_NE(owner, NULLHANDLE);
  WinSetWindowPos(owner, HWND_TOP, 20, 20, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  HWND dlg = NULLHANDLE;
  driver.then([&] {
    dlg = ActiveWindow();
    ASSERT_NE(dlg, owner);
    EXPECT_EQ(driver.topLevel(dlg)->owner, static_cast<uint32_t>(owner));
    WinSetActiveWindow(HWND_DESKTOP, owner);
  });
  driver.windowActivated(owner).then([&] {
    EXPECT_EQ(ActiveWindow(), dlg) << "the focus on the owner did not reach the dialog";
    WinSetActiveWindow(HWND_DESKTOP, owner);
  });
  driver.clickAt(30, 1024 - 30).then([&] {  // the owner's lower left, clear of the centred dialog
    EXPECT_EQ(ActiveWindow(), dlg) << "the click on the owner did not reach the dialog";
    EXPECT_EQ(driver.beeps(), 1);
  });
  driver.key(VK_ESC);
  WinDlgBox(HWND_DESKTOP, owner, WAGEENTRYDLGPROC, NULLHANDLE, IDD_WAGEENTRY, nullptr);
  WinDestroyWindow(owner);
}

}  // namespace

namespace {

// A message box over a dialog: the backend is told it is a message box, modal, owned by the
// dialog, not movable (no MB_MOVEABLE), and on top; once it is gone it is destroyed there.
TEST_F(PixelInputTest, TheBackendKnowsAMessageBoxForWhatItIs) {
  HWND dlg = NULLHANDLE, box = NULLHANDLE;
  driver.then([&] { dlg = ActiveWindow(); }).key(VK_DELETE).key(VK_NEWLINE).then([&] {
    box = ActiveWindow();
    ASSERT_NE(box, dlg);
    const pm::TopLevelInfo* info = driver.topLevel(box);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, pm::TopLevelKind::MessageBox);
    EXPECT_TRUE(info->modal);
    EXPECT_FALSE(info->movable);
    EXPECT_EQ(info->owner, static_cast<uint32_t>(dlg));
    EXPECT_EQ(info->title, "Rate Entry");
    EXPECT_EQ(driver.topLevels().back().id, static_cast<uint32_t>(box)) << "not on top";
    EXPECT_TRUE(driver.topLevel(dlg)->movable);
  });
  driver.key(VK_NEWLINE).then([&] {
    EXPECT_EQ(driver.topLevel(box), nullptr) << "the closed box was not destroyed in the backend";
  });
  driver.key(VK_ESC);
  RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY);
}

}  // namespace

namespace {

// At a HiDPI scale of 2 a dialog has the same logical geometry (the golden of scale 1) and a
// surface of twice its size in each direction.
class HiDpiTest : public PixelProgramTest {
 protected:
  HiDpiTest() : PixelProgramTest(pm::headless::PixelDesktop{1280, 1024, 2}) {}
};

TEST_F(HiDpiTest, ADialogKeepsItsLogicalGeometryOnTwiceTheDevicePixels) {
  driver.then([&] {
    const HWND dlg = ActiveWindow();
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    const pm::PixelSurface* surface = driver.surface(dlg);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 2 * swp.cx);
    EXPECT_EQ(surface->height, 2 * swp.cy);
    EXPECT_EQ(surface->scale, 2);
    if (!pm::testing::updatingGoldens()) {
      EXPECT_EQ(Geometry(dlg),
                nurvo_testing::fileText(PixelGoldenDir() / "wage_entry.geometry.txt"));
    }
  });
  driver.key(VK_ESC);
  RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY);
}

}  // namespace

namespace {

// The title bar dragged by the mouse moves the dialog pixel for pixel (on cells, by cells).
TEST_F(PixelInputTest, ADraggedTitleBarMovesTheDialogPixelForPixel) {
  HWND dlg = NULLHANDLE;
  SWP before{};
  driver.then([&] {
    dlg = ActiveWindow();
    WinQueryWindowPos(dlg, &before);
    const int left = before.x + 60, top = 1024 - (before.y + before.cy) + 10;
    driver.mouseAt(pm::MouseAction::Down, left, top)
        .mouseAt(pm::MouseAction::Move, left + 37, top + 23)
        .mouseAt(pm::MouseAction::Up, left + 37, top + 23)
        .then([&] {
          SWP after;
          WinQueryWindowPos(dlg, &after);
          EXPECT_EQ(after.x, before.x + 37);
          EXPECT_EQ(after.y, before.y - 23) << "down the screen is down the desktop's y";
          EXPECT_EQ(driver.topLevel(dlg)->rect.x, after.x);
        })
        .key(VK_ESC);
  });
  RunDialog(ABOUTBOXDLGPROC, IDD_ABOUT);
}

}  // namespace

namespace {

// Ctrl+L composes every window whole again and hands each over whole.
TEST_F(PixelInputTest, CtrlLComposesEveryWindowWhole) {
  driver.ctrl('l').then([&] {
    long whole = 0;
    for (const pm::TopLevelInfo& info : driver.topLevels())
      if (info.visible) whole += static_cast<long>(info.rect.width) * info.rect.height;
    EXPECT_GT(whole, 0);
    EXPECT_EQ(driver.lastFramePixels(), whole);
  });
  driver.key(VK_ESC);
  RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY);
}

}  // namespace
