// Push buttons and auto radio buttons: their look, what presses or selects them, what they
// tell their owner, the default look, radio groups, and disabled buttons.
#include "pm/core/painter.h"
#include "tests/pm_controls/controls_fixture.h"

namespace controls_test {
namespace {

constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;

class ButtonTest : public ControlsTest {
 protected:
  static bool checked(HWND hwnd) {
    return LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, MPVOID, MPVOID));
  }
};

// ---------------------------------------------------------------------------------------------
// Push buttons
// ---------------------------------------------------------------------------------------------

TEST_F(ButtonTest, PushButtonLook) {
  HWND ok = create(WC_BUTTON, kPush | BS_DEFAULT, "~Ok", 10, 3, 10, 1);
  HWND cancel = create(WC_BUTTON, kPush, "C~ancel", 22, 3, 10, 2);
  HWND narrow = create(WC_BUTTON, kPush, "C~ancel", 34, 3, 7, 3);
  HWND tall = create(WC_BUTTON, kPush | WS_DISABLED, "~Help", 44, 3, 10, 4, 2);
  driver().then([&] {
    EXPECT_EQ(cells(10, 3, 10), "[   Ok   ]");
    EXPECT_EQ(cells(22, 3, 10), "[ Cancel ]");
    EXPECT_EQ(cells(34, 3, 7), "Cancel ");
    EXPECT_EQ(cells(44, 3, 10), "[  Help  ]");
    EXPECT_EQ(cells(44, 4, 10), "          ");
    const pm::CellGrid& grid = driver().grid();
    EXPECT_EQ(grid.at(14, 3).flags & pm::kAttrUnderline, pm::kAttrUnderline) << "the O of Ok";
    EXPECT_EQ(grid.at(25, 3).flags & pm::kAttrUnderline, pm::kAttrUnderline) << "the a of Cancel";
    EXPECT_EQ(grid.at(10, 3).role, pm::Role::ButtonDefault);
    EXPECT_EQ(grid.at(22, 3).role, pm::Role::Button);
    EXPECT_EQ(grid.at(44, 3).role, pm::Role::Disabled);
    EXPECT_EQ(grid.at(44, 4).role, pm::Role::Window) << "a button is one row";
  });
  runScript();
  WinSetFocus(HWND_DESKTOP, cancel);
  driver().then([&] { EXPECT_EQ(driver().grid().at(22, 3).role, pm::Role::ButtonFocus); });
  runScript();
  (void)ok, (void)narrow, (void)tall;
}

struct PressCase {
  const char* what;
  ULONG style;
  int how;  // 0 click, 1 Space, 2 BM_CLICK
  Received expected;
};

TEST_F(ButtonTest, PressTellsTheOwner) {
  const ULONG fromMouse = CMDSRC_PUSHBUTTON | (1u << 16);
  const PressCase cases[] = {
      {"a click", kPush, 0, {WM_COMMAND, 5, fromMouse}},
      {"Space", kPush, 1, {WM_COMMAND, 5, CMDSRC_PUSHBUTTON}},
      {"BM_CLICK", kPush, 2, {WM_COMMAND, 5, CMDSRC_PUSHBUTTON}},
      {"the default button alike", kPush | BS_DEFAULT, 1, {WM_COMMAND, 5, CMDSRC_PUSHBUTTON}},
      {"BS_HELP clicked asks for help", kPush | BS_HELP, 0, {WM_HELP, 5, fromMouse}},
      {"BS_HELP by Space", kPush | BS_HELP, 1, {WM_HELP, 5, CMDSRC_PUSHBUTTON}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    HWND hwnd = create(WC_BUTTON, c.style, "~Go", 10, 3, 8, 5);
    if (c.how == 0) driver().click(12, 3);
    if (c.how == 1) {
      WinSetFocus(HWND_DESKTOP, hwnd);
      driver().type(" ");
    }
    if (c.how == 2) WinSendMsg(hwnd, BM_CLICK, MPVOID, MPVOID);
    runScript();
    EXPECT_EQ(received(), std::vector<Received>{c.expected}) << describe(received());
    WinDestroyWindow(hwnd);
  }
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotPress) {
  create(WC_BUTTON, kPush, "~Go", 10, 3, 8, 5);
  driver().mouse(pm::MouseAction::Down, 12, 3).mouse(pm::MouseAction::Up, 30, 3);
  runScript();
  EXPECT_TRUE(received().empty()) << describe(received());
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u) << "the capture is given back";
}

TEST_F(ButtonTest, DisabledButtonsIgnoreInput) {
  HWND push = create(WC_BUTTON, kPush | WS_DISABLED, "~Go", 10, 3, 8, 5);
  HWND radio = create(WC_BUTTON, kRadio | WS_GROUP | WS_DISABLED, "~One", 10, 5, 10, 6);
  driver().click(12, 3).click(11, 5);
  for (HWND hwnd : {push, radio}) {
    WinSendMsg(hwnd, BM_CLICK, MPVOID, MPVOID);
    sendChar(hwnd, ' ');
  }
  runScript();
  EXPECT_TRUE(received().empty()) << describe(received());
  EXPECT_FALSE(checked(radio));
  EXPECT_EQ(driver().grid().at(10, 5).role, pm::Role::Disabled);
}

TEST_F(ButtonTest, SetDefaultMovesTheDefaultLook) {
  HWND ok = create(WC_BUTTON, kPush | BS_DEFAULT, "~Ok", 10, 3, 10, 1);
  HWND cancel = create(WC_BUTTON, kPush, "C~ancel", 22, 3, 10, 2);
  auto code = [](HWND hwnd) {
    return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID));
  };
  EXPECT_EQ(code(ok), static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT));
  EXPECT_EQ(code(cancel), static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON));
  WinSendMsg(ok, BM_SETDEFAULT, MPFROMSHORT(FALSE), MPVOID);
  WinSendMsg(cancel, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
  EXPECT_EQ(code(ok), static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON));
  EXPECT_EQ(code(cancel), static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT));
  EXPECT_TRUE(WinQueryWindowULong(cancel, QWL_STYLE) & BS_DEFAULT);
  EXPECT_FALSE(WinQueryWindowULong(ok, QWL_STYLE) & BS_DEFAULT);
  driver().then([&] {
    EXPECT_EQ(driver().grid().at(10, 3).role, pm::Role::Button);
    EXPECT_EQ(driver().grid().at(22, 3).role, pm::Role::ButtonDefault);
  });
  runScript();
}

// ---------------------------------------------------------------------------------------------
// Auto radio buttons: two groups, the second one running on to a push button, as in a dialog
// ---------------------------------------------------------------------------------------------

class RadioGroupTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    single = create(WC_BUTTON, kRadio | WS_GROUP, "~Single", 10, 2, 12, 11);
    joint = create(WC_BUTTON, kRadio, "~Joint", 10, 3, 12, 12);
    head = create(WC_BUTTON, kRadio, "~Head", 10, 4, 12, 13);
    monthly = create(WC_BUTTON, kRadio | WS_GROUP, "~Monthly", 10, 6, 12, 21);
    weekly = create(WC_BUTTON, kRadio, "~Weekly", 10, 7, 12, 22);
    ok = create(WC_BUTTON, kPush | BS_DEFAULT, "~Ok", 10, 9, 8, 1);
    create(WC_STATIC, WS_VISIBLE | WS_GROUP | SS_GROUPBOX, "Status", 8, 1, 16, 31, 5);
  }
  std::vector<bool> checks() const {
    std::vector<bool> out;
    for (HWND hwnd : {single, joint, head, monthly, weekly}) out.push_back(checked(hwnd));
    return out;
  }
  HWND single = 0, joint = 0, head = 0, monthly = 0, weekly = 0, ok = 0;
};

TEST_F(RadioGroupTest, SetCheckNotifiesNobody) {
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(joint, BM_SETCHECK, MPFROMSHORT(1), MPVOID)));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(joint, BM_SETCHECK, MPFROMSHORT(1), MPVOID))) << "was checked";
  WinSendMsg(weekly, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  runScript();
  EXPECT_TRUE(received().empty()) << describe(received());
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(single, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(monthly, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 1u);
  WinSendMsg(weekly, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(weekly, BM_QUERYCHECKINDEX, MPVOID, MPVOID))),
            -1);
}

TEST_F(RadioGroupTest, AClickSelectsOnePerGroupAndAlwaysNotifies) {
  WinSendMsg(joint, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendMsg(monthly, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  driver().click(11, 4).then([&] {
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, true, false}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), head);
  });
  driver().click(11, 4);  // already checked: told again
  driver().click(11, 7).then([&] {
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, false, true}));
  });
  runScript();
  const std::vector<Received> expected = {
      {WM_CONTROL, 13u | (BN_CLICKED << 16), head},
      {WM_CONTROL, 13u | (BN_CLICKED << 16), head},
      {WM_CONTROL, 22u | (BN_CLICKED << 16), weekly},
  };
  EXPECT_EQ(received(), expected) << describe(received());
}

TEST_F(RadioGroupTest, SpaceAndClickMessageSelect) {
  WinSetFocus(HWND_DESKTOP, joint);
  driver().type(" ");
  runScript();
  WinSendMsg(weekly, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(controlCodes(12), std::vector<USHORT>{BN_CLICKED});
  EXPECT_EQ(controlCodes(22), std::vector<USHORT>{BN_CLICKED});
}

TEST_F(RadioGroupTest, DoubleClickNotifiesBoth) {
  driver().doubleClick(11, 3);
  runScript();
  EXPECT_TRUE(checked(joint));
  EXPECT_EQ(controlCodes(12), (std::vector<USHORT>{BN_CLICKED, BN_DBLCLICKED}));
}

TEST_F(RadioGroupTest, Look) {
  WinSendMsg(single, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSetFocus(HWND_DESKTOP, joint);
  driver().then([&] {
    EXPECT_EQ(cells(10, 2, 12), "(•) Single  ");
    EXPECT_EQ(cells(10, 3, 12), "( ) Joint   ");
    const pm::CellGrid& grid = driver().grid();
    EXPECT_EQ(grid.at(14, 2).flags & pm::kAttrUnderline, pm::kAttrUnderline);
    EXPECT_EQ(grid.at(14, 3).role, pm::Role::ButtonFocus);
    EXPECT_EQ(grid.at(14, 2).role, pm::Role::Window);
    EXPECT_EQ(driver().caret().column, 11);
    EXPECT_EQ(driver().caret().row, 3);
  });
  runScript();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(single, WM_QUERYDLGCODE, MPVOID, MPVOID)),
            static_cast<ULONG>(DLGC_BUTTON | DLGC_RADIOBUTTON));
}

TEST_F(RadioGroupTest, ANarrowButtonDropsTheGap) {
  HWND narrow = create(WC_BUTTON, kRadio | WS_GROUP, "~Single", 40, 2, 9, 41);
  driver().then([&] { EXPECT_EQ(cells(40, 2, 9), "( )Single"); });
  runScript();
  (void)narrow;
}

}  // namespace
}  // namespace controls_test
