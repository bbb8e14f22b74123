// picture_test.cpp: golden pictures of the pixel look, compared pixel for pixel: every dialog
// of the program in its first state and after typical keys, each message box, the main window
// with each pull-down open, the pop-up and system menus, the help window, Move in progress and
// the minimized window. A dialog or box is its own surface; a menu is the desktop around the
// windows that are up. The fixture's paint check runs in every one.
#include <algorithm>
#include <filesystem>

#include "calc/summary_dialog.h"
#include "dialogs/entry_dialogs.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/golden_picture.h"

namespace {

std::filesystem::path GoldenDir() { return NURVO_LOOK_GOLDEN_DIR; }

// The part of a picture within rect (clipped to it).
pm::PixelSurface Crop(const pm::PixelSurface& picture, pm::PixelRect rect) {
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, picture.width);
  const int bottom = std::min(rect.y + rect.height, picture.height);
  pm::PixelSurface out;
  out.resize(std::max(right - left, 0), std::max(bottom - top, 0));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.row(y)[x] = picture.at(left + x, top + y);
  return out;
}

// Golden pictures need the window system's pictures as they are shown: the one surface of a
// top-level window, or the desktop around every visible one.
template <typename Base>
class PictureFixture : public Base {
 protected:
  PictureFixture() : Base(pm::headless::PixelDesktop{}) {}

  void ExpectSurface(const std::string& name, HWND topLevel) {
    const pm::PixelSurface* surface = this->driver.surface(topLevel);
    ASSERT_NE(surface, nullptr) << name << ": no surface presented";
    pm::testing::expectGoldenPicture(GoldenDir(), name, *surface);
  }
  // The desktop picture around the visible top-level windows, with a margin of desktop.
  void ExpectDesktop(const std::string& name) {
    const pm::PixelSurface picture = this->driver.desktopPicture();
    int left = picture.width, top = picture.height, right = 0, bottom = 0;
    for (const pm::TopLevelInfo& info : this->driver.topLevels()) {
      if (!info.visible) continue;
      const int infoTop = picture.height - (info.rect.y + info.rect.height);
      left = std::min(left, info.rect.x);
      right = std::max(right, info.rect.x + info.rect.width);
      top = std::min(top, infoTop);
      bottom = std::max(bottom, infoTop + info.rect.height);
    }
    constexpr int kMargin = 8;
    pm::testing::expectGoldenPicture(
        GoldenDir(), name,
        Crop(picture, {left - kMargin, top - kMargin, right - left + 2 * kMargin,
                       bottom - top + 2 * kMargin}));
  }
  // A step that checks the active window's surface.
  void ShotOfActive(const std::string& name) {
    this->driver.then([this, name] { ExpectSurface(name, ActiveWindow()); });
  }
  void ShotOfDesktop(const std::string& name) {
    this->driver.then([this, name] { ExpectDesktop(name); });
  }
};

using DialogPictureTest = PictureFixture<ProgramTest>;

TEST_F(DialogPictureTest, About) {
  ShotOfActive("about");
  driver.key(VK_ESC);
  RunDialog(ABOUTBOXDLGPROC, IDD_ABOUT);
}

// First state; a rate typed over the selected one and Tab to the hours; the rate emptied and
// OK: the entry error box over the dialog.
TEST_F(DialogPictureTest, WageEntry) {
  ShotOfActive("wage_entry");
  driver.type("31.5").key(VK_TAB);
  ShotOfActive("wage_entry_typed");
  driver.key(VK_BACKTAB).key(VK_BACKSPACE).key(VK_NEWLINE);
  ShotOfActive("message_rate_not_entered");
  ShotOfDesktop("wage_entry_with_error");
  driver.key(VK_NEWLINE).key(VK_ESC);
  RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY);
}

// Button 1 held down on Cancel: pressed in; let go outside it, nothing is pressed.
TEST_F(DialogPictureTest, PushButtonHeldDown) {
  driver.then([this] {
    const HWND cancel = WinWindowFromID(ActiveWindow(), DID_CANCEL);
    RECTL rect{};
    WinQueryWindowRect(cancel, &rect);
    POINTL middle{rect.xRight / 2, rect.yTop / 2};
    WinMapWindowPoints(cancel, HWND_DESKTOP, &middle, 1);
    const int x = static_cast<int>(middle.x), y = static_cast<int>(1024 - 1 - middle.y);
    driver.mouseAt(pm::MouseAction::Down, x, y);
    ShotOfActive("wage_entry_cancel_held");
    driver.mouseAt(pm::MouseAction::Up, x, y - 200).key(VK_ESC);
  });
  EXPECT_EQ(RunDialog(WAGEENTRYDLGPROC, IDD_WAGEENTRY), (ULONG)DID_CANCEL);
}

// First state (the first start's Married/Joint and Bi-Weekly); Tab to the status group and
// Down, which selects Married/Separate and shows the focus on it; a weeks entry scrolled.
TEST_F(DialogPictureTest, PersonalEntry) {
  ShotOfActive("personal_entry");
  driver.keys(VK_TAB, 5).key(VK_DOWN);
  ShotOfActive("personal_entry_status");
  driver.keys(VK_TAB, 3).key(VK_LEFT);
  ShotOfActive("personal_entry_ok_focused");
  driver.key(VK_ESC);
  RunDialog(PERSONALENTRYDLGPROC, IDD_PERSONALENTRY);
}

// At a HiDPI scale of 2: each logical pixel 2 x 2 device pixels, the text rasterised at the
// device size.
class HiDpiPictureTest : public ProgramTest {
 protected:
  HiDpiPictureTest() : ProgramTest(pm::headless::PixelDesktop{1280, 1024, 2}) {}
};

TEST_F(HiDpiPictureTest, PersonalEntryAtScaleTwo) {
  driver.keys(VK_TAB, 5).key(VK_DOWN).then([this] {
    const pm::PixelSurface* surface = driver.surface(ActiveWindow());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->scale, 2);
    pm::testing::expectGoldenPicture(GoldenDir(), "personal_entry_status_x2", *surface);
  });
  driver.key(VK_ESC);
  RunDialog(PERSONALENTRYDLGPROC, IDD_PERSONALENTRY);
}

// The default profile's figures; Tab into the fields; a figure too wide for its field, cut.
TEST_F(DialogPictureTest, EarningsSummary) {
  ShotOfActive("earnings_summary");
  driver.keys(VK_TAB, 3);
  ShotOfActive("earnings_summary_tab");
  driver.key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);

  std::strcpy(szRate, "999999");
  std::strcpy(szHours, "9999999");
  ShotOfActive("earnings_summary_large");
  driver.key(VK_ESC);
  RunDialog(EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
}

// Every message box the program shows, as it shows it.
TEST_F(DialogPictureTest, EveryMessageBox) {
  struct Box {
    const char* name;
    const char* text;
    const char* caption;
    ULONG id, style;
  };
  const ULONG kEntryError = MB_OK | MB_ERROR, kHelpBox = MB_OK | MB_MOVEABLE;
  const Box boxes[] = {
      {"message_rate_too_large", "Rate entered is too Large", "Rate Entry", 2100, kEntryError},
      {"message_hours_not_entered", "Hours have not been entered", "Hour Entry", 2100, kEntryError},
      {"message_insurance_not_entered", "Monthly Insurance has not been entered", "Insurance Entry",
       2200, kEntryError},
      {"message_factor_not_entered", "Earnings Factor has not been entered", "Factor Entry", 2200,
       kEntryError},
      {"message_weeks_not_entered", "Annual Weeks have not been entered", "Weeks Entry", 2200,
       kEntryError},
      {"message_exemption_not_entered", "Personal Exemption has not been entered",
       "Exemption Entry", 2200, kEntryError},
      {"message_state_tax_not_entered", "State Income Tax has not been entered", "State Tax Entry",
       2200, kEntryError},
      {"message_help_not_available", "Help Not Available", "Help Creation Error", 1, kHelpBox},
      {"message_help_notavailable", "Help NotAvailable", "Help Creation Error", 1, kHelpBox},
      {"message_help_terminated", "Help Terminated Due to Error", "Help Error", 1, kHelpBox},
      {"message_help_error", "Help Error Occurred", "Help Error", 1, kHelpBox},
  };
  for (const Box& box : boxes) {
    ShotOfActive(box.name);
    driver.key(VK_NEWLINE);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, box.text, box.caption, box.id, box.style);
  }
}

class ShellPictureTest : public PictureFixture<ShellTest> {
 protected:
  void RunUntilQuit() {
    driver.then([] { WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID); });
    RunLoop();
  }
};

TEST_F(ShellPictureTest, MainWindowAndItsMenus) {
  CreateMainWindow();
  ShotOfActive("main_window");
  driver.key(VK_F10);
  ShotOfDesktop("action_bar");
  driver.key(VK_DOWN);
  ShotOfDesktop("menu_entry");
  driver.key(VK_RIGHT);
  ShotOfDesktop("menu_display");
  driver.keys(VK_RIGHT, 2);
  ShotOfDesktop("menu_help");
  driver.key(VK_DOWN);
  ShotOfDesktop("menu_help_down");
  driver.key(VK_ESC).key(VK_ESC);
  driver.then([] { WinSendMsg(hwndClient, WM_BUTTON2DBLCLK, MPFROM2SHORT(10, 10), MPVOID); });
  ShotOfDesktop("popup_menu");
  driver.key(VK_ESC);
  driver.key(VK_SPACE, false, false, true);
  ShotOfDesktop("system_menu");
  driver.key(VK_ESC).key(VK_F10).key(VK_NEWLINE).key(VK_NEWLINE);
  ShotOfDesktop("wage_entry_over_main_window");
  driver.key(VK_ESC);
  RunUntilQuit();
}

// Move by the keyboard: the title says which keys and the border is marked; the minimized
// window.
TEST_F(ShellPictureTest, MoveAndMinimize) {
  CreateMainWindow();
  driver.key(VK_SPACE, false, false, true).type("m");
  ShotOfDesktop("move_in_progress");
  driver.keys(VK_RIGHT, 3).keys(VK_DOWN, 2).key(VK_NEWLINE);
  driver.key(VK_SPACE, false, false, true).type("n");
  ShotOfDesktop("minimized");
  RunUntilQuit();
}

// Maximized: the frame fills the desktop, and the maximize button has become the restore one.
TEST_F(ShellPictureTest, Maximized) {
  CreateMainWindow();
  driver.key(VK_SPACE, false, false, true).type("x");
  ShotOfActive("maximized");
  RunUntilQuit();
}

// The help window for a dialog (F1 in Wage Entry), a link selected, and help for help.
TEST_F(ShellPictureTest, HelpWindow) {
  std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP"));
  InitHelp();
  ASSERT_NE(hwndHelpInstance, NULLHANDLE);
  CreateMainWindow();
  driver.key(VK_F1);
  ShotOfActive("help_wage_entry");
  driver.key(VK_TAB);
  ShotOfActive("help_link_selected");
  driver.key(VK_ESC).key(VK_ESC);
  WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_WAGEENTRY), MPVOID);
  driver.then([] { WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_HELPFORHELP), MPVOID); });
  ShotOfActive("help_for_help");
  driver.key(VK_ESC);
  RunUntilQuit();
}

}  // namespace
