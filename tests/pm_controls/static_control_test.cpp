// Static text and group box on the screen: alignment, mnemonics, clipping, the box's lines
// and title, members on its border rows whichever is painted first, never the focus.
#include "pm/core/painter.h"
#include "tests/pm_controls/controls_fixture.h"

namespace controls_test {
namespace {

constexpr ULONG kText = WS_VISIBLE | SS_TEXT;
constexpr ULONG kBox = WS_VISIBLE | WS_GROUP | SS_GROUPBOX;

class StaticControlTest : public ControlsTest {};

struct TextCase {
  const char* what;
  ULONG style;
  const char* text;
  int rows;
  const char* shown[3];  // each row of the 12-column control
};

TEST_F(StaticControlTest, TextAlignment) {
  // clang-format off
  const TextCase cases[] = {
      {"left", DT_LEFT | DT_TOP, "Rate", 1, {"Rate        "}},
      {"centred", DT_CENTER, "Rate", 1, {"    Rate    "}},
      {"centred, odd room goes right", DT_CENTER, "Hours", 1, {"   Hours    "}},
      {"right", DT_RIGHT, "Rate", 1, {"        Rate"}},
      {"top of three rows", DT_LEFT | DT_TOP, "Rate", 3, {"Rate        ", "            ", "            "}},
      {"vertically centred", DT_RIGHT | DT_VCENTER, "Rate", 3, {"            ", "        Rate", "            "}},
      {"bottom", DT_CENTER | DT_BOTTOM, "Rate", 3, {"            ", "            ", "    Rate    "}},
      {"clipped: the beginning shows", DT_CENTER, "Monthly Insurance", 1, {"Monthly Insu"}},
      {"a tilde without DT_MNEMONIC is drawn", DT_LEFT, "a~b", 1, {"a~b         "}},
      {"DT_MNEMONIC hides the tilde", DT_LEFT | DT_MNEMONIC, "~Rate", 1, {"Rate        "}},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = create(WC_STATIC, kText | c.style, c.text, 20, 4, 12, 7, c.rows);
    driver().then([&] {
      for (int r = 0; r < c.rows; ++r) EXPECT_EQ(cells(20, 4 + r, 12), c.shown[r]) << "row " << r;
    });
    runScript();
    WinDestroyWindow(hwnd);
  }
}

TEST_F(StaticControlTest, MnemonicIsUnderlinedAndMatched) {
  HWND hwnd = create(WC_STATIC, kText | DT_MNEMONIC, "S~tate", 20, 4, 12, 7);
  HWND plain = create(WC_STATIC, kText, "S~tate", 20, 6, 12, 8);
  driver().then([&] {
    const pm::CellGrid& grid = driver().grid();
    EXPECT_EQ(grid.at(21, 4).ch, U't');
    EXPECT_EQ(grid.at(21, 4).flags & pm::kAttrUnderline, pm::kAttrUnderline);
    EXPECT_EQ(grid.at(20, 4).flags & pm::kAttrUnderline, 0);
    EXPECT_EQ(grid.at(20, 4).role, pm::Role::Static);
  });
  runScript();
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(hwnd, WM_MATCHMNEMONIC, MPFROMCHAR('t'), MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, WM_MATCHMNEMONIC, MPFROMCHAR('s'), MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(plain, WM_MATCHMNEMONIC, MPFROMCHAR('t'), MPVOID)));
}

TEST_F(StaticControlTest, NewTextAndDisabledLook) {
  HWND hwnd = create(WC_STATIC, kText, "Rate", 20, 4, 12, 7);
  WinSetWindowText(hwnd, "Hours");
  WinEnableWindow(hwnd, FALSE);
  driver().then([&] {
    EXPECT_EQ(cells(20, 4, 12), "Hours       ");
    EXPECT_EQ(driver().grid().at(20, 4).role, pm::Role::Disabled);
  });
  runScript();
  EXPECT_EQ(textOf(hwnd), "Hours");
}

TEST_F(StaticControlTest, GroupBoxLinesAndTitle) {
  create(WC_STATIC, kBox, "Status", 30, 10, 20, 7, 5);
  driver().then([&] {
    EXPECT_EQ(cells(30, 10, 20), "┌ Status ──────────┐");
    EXPECT_EQ(cells(30, 11, 20), "│                  │");
    EXPECT_EQ(cells(30, 13, 20), "│                  │");
    EXPECT_EQ(cells(30, 14, 20), "└──────────────────┘");
    EXPECT_EQ(driver().grid().at(30, 10).role, pm::Role::Static);
  });
  runScript();
}

TEST_F(StaticControlTest, GroupBoxTitleIsCutToTheBox) {
  create(WC_STATIC, kBox, "Employer Balance", 30, 10, 10, 7, 3);
  driver().then([&] { EXPECT_EQ(cells(30, 10, 10), "┌ Employe┐"); });
  runScript();
}

// Members on the box's rows show whether they are above or below the box in z-order, the line
// between two members on one line is left out, and the inside is left to what lies under it.
TEST_F(StaticControlTest, MembersOnTheBorderRowsShowInEitherOrder) {
  for (bool boxFirst : {true, false}) {
    SCOPED_TRACE(boxFirst ? "box made first, above its members" : "box made last, below them");
    std::vector<HWND> made;
    auto box = [&] { made.push_back(create(WC_STATIC, kBox, "Pay", 30, 10, 16, 7, 4)); };
    if (boxFirst) box();
    made.push_back(create(WC_STATIC, kText, "top", 33, 10, 3, 8));     // on the title line
    made.push_back(create(WC_STATIC, kText, "inside", 32, 11, 6, 9));  // inside
    made.push_back(create(WC_STATIC, kText, "ab", 32, 13, 2, 12));     // two on the bottom line
    made.push_back(create(WC_STATIC, kText, "bottom", 38, 13, 6, 10));
    made.push_back(create(WC_STATIC, kText, "edge", 44, 12, 4, 11));  // over the right side
    if (!boxFirst) box();
    driver().then([&] {
      EXPECT_EQ(cells(30, 10, 18), "┌ Ptop─────────┐  ");
      EXPECT_EQ(cells(30, 11, 18), "│ inside       │  ");
      EXPECT_EQ(cells(30, 12, 18), "│             edge");
      EXPECT_EQ(cells(30, 13, 18), "└─ab    bottom─┘  ") << "no line between members";
    });
    runScript();
    for (HWND hwnd : made) WinDestroyWindow(hwnd);
  }
}

TEST_F(StaticControlTest, NeverTakesTheFocusAndSaysSo) {
  HWND text = create(WC_STATIC, kText, "Rate", 20, 4, 12, 7);
  HWND box = create(WC_STATIC, kBox, "Status", 30, 10, 20, 8, 5);
  for (HWND hwnd : {text, box})
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)),
              static_cast<ULONG>(DLGC_STATIC));
}

}  // namespace
}  // namespace controls_test
