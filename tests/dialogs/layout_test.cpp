// layout_test.cpp: every dialog template of the program mapped to character cells: no two
// controls share a cell (group boxes around their members aside), every control lies inside
// its dialog, rows the template spaces equally are equally spaced, group boxes keep a blank
// column inside their lines, entry fields show what their width holds, and every text is on
// the screen whole when the dialog is open. Golden screens:
// each dialog as it opens at 80 x 24, compared with a file under golden/ (set
// NURVO_UPDATE_GOLDEN=1 to write the files anew after a deliberate change).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "calc/summary_dialog.h"
#include "dialog_test_support.h"
#include "dialogs/entry_dialogs.h"
#include "pm/core/painter.h"
#include "pm/core/units.h"
#include "pm/dialog/dialog_layout.h"
#include "tests/support/golden_screen.h"

namespace {

struct CellRect {
  LONG left, bottom, right, top;  // cells [left, right) x [bottom, top), rows from the bottom
  bool empty() const { return left >= right || bottom >= top; }
  bool overlaps(const CellRect& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  bool contains(const CellRect& o) const {
    return left <= o.left && o.right <= right && bottom <= o.bottom && o.top <= top;
  }
};

// The cells of every item of a template, as the dialog manager places them.
std::vector<CellRect> CellsOf(const DLGTEMPLATE& dlgt) {
  std::vector<CellRect> cells;
  for (const pm::dialog::ItemCells& c : pm::dialog::layoutDialogTemplate(dlgt))
    cells.push_back({c.left, c.bottom, c.right, c.top});
  return cells;
}

bool IsGroupBox(const DLGTITEM& item) { return pm::isGroupBoxItem(item); }

std::vector<const PMRESOURCE*> DialogResources() {
  std::vector<const PMRESOURCE*> dialogs;
  for (const PMRESOURCE* r = pmModuleResources; r->type != 0; r++)
    if (r->type == RT_DIALOG) dialogs.push_back(r);
  return dialogs;
}

TEST(DialogLayout, ControlsOfEveryTemplateNeitherOverlapNorLeaveTheDialog) {
  const auto dialogs = DialogResources();
  ASSERT_FALSE(dialogs.empty()) << "no RT_DIALOG in pmModuleResources";
  for (const PMRESOURCE* r : dialogs) {
    const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
    const std::vector<CellRect> cells = CellsOf(*dlgt);
    const CellRect inside = cells[0];
    for (ULONG i = 1; i < dlgt->cItems; i++) {
      const DLGTITEM& a = dlgt->items[i];
      const CellRect ca = cells[i];
      EXPECT_FALSE(ca.empty()) << "dialog " << r->id << " control " << a.id << " has no cell";
      EXPECT_TRUE(inside.contains(ca))
          << "dialog " << r->id << " control " << a.id << " reaches past the dialog";
      for (ULONG j = i + 1; j < dlgt->cItems; j++) {
        const DLGTITEM& b = dlgt->items[j];
        const CellRect cb = cells[j];
        if (IsGroupBox(a) && ca.contains(cb)) continue;
        if (IsGroupBox(b) && cb.contains(ca)) continue;
        EXPECT_FALSE(ca.overlaps(cb))
            << "dialog " << r->id << ": controls " << a.id << " (" << (a.pszText ? a.pszText : "")
            << ") and " << b.id << " (" << (b.pszText ? b.pszText : "") << ") share cells";
      }
    }
  }
}

// A group box draws its lines on its outermost cells, so its members must keep clear of them,
// with a blank column between them and each side line.
TEST(DialogLayout, GroupBoxMembersStayInsideItsLines) {
  for (const PMRESOURCE* r : DialogResources()) {
    const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
    const std::vector<CellRect> cells = CellsOf(*dlgt);
    for (ULONG i = 1; i < dlgt->cItems; i++) {
      if (!IsGroupBox(dlgt->items[i])) continue;
      const CellRect box = cells[i];
      const CellRect inner = {box.left + 2, box.bottom + 1, box.right - 2, box.top - 1};
      for (ULONG j = 1; j < dlgt->cItems; j++) {
        const CellRect member = cells[j];
        if (j == i || !box.contains(member)) continue;
        EXPECT_TRUE(inner.contains(member))
            << "dialog " << r->id << ": control " << dlgt->items[j].id
            << " lies on a line of group box " << dlgt->items[i].id << " or next to a side line";
      }
    }
  }
}

// The template's group box around an item, by its dialog units (0 when none).
ULONG TemplateBoxOf(const DLGTEMPLATE& dlgt, ULONG i) {
  ULONG best = 0;
  for (ULONG j = 1; j < dlgt.cItems; j++) {
    const DLGTITEM& box = dlgt.items[j];
    const DLGTITEM& item = dlgt.items[i];
    if (j == i || !IsGroupBox(box)) continue;
    if (box.x <= item.x && box.y <= item.y && item.x + item.cx <= box.x + box.cx &&
        item.y + item.cy <= box.y + box.cy &&
        (best == 0 || box.cx * box.cy < dlgt.items[best].cx * dlgt.items[best].cy))
      best = j;
  }
  return best;
}

// Within a group box, and among the controls outside every box, the controls of one template
// row (centres less than half a cell row apart) share a screen row, and where the template
// spaces three rows equally the screen does too.
TEST(DialogLayout, RowsEquallySpacedInTheTemplateAreEquallySpacedOnScreen) {
  for (const PMRESOURCE* r : DialogResources()) {
    const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
    const std::vector<CellRect> cells = CellsOf(*dlgt);
    for (ULONG box = 0; box < dlgt->cItems; box++) {
      if (box != 0 && !IsGroupBox(dlgt->items[box])) continue;
      struct Row {
        int centre;  // dialog units, twice over
        LONG screen;
        ULONG id;
      };
      std::vector<Row> rows;
      for (ULONG i = 1; i < dlgt->cItems; i++) {
        const DLGTITEM& item = dlgt->items[i];
        if (IsGroupBox(item) || TemplateBoxOf(*dlgt, i) != box) continue;
        rows.push_back({2 * item.y + item.cy, cells[i].top - 1, item.id});
      }
      std::sort(rows.begin(), rows.end(),
                [](const Row& a, const Row& b) { return a.centre > b.centre; });
      std::vector<Row> distinct;
      for (const Row& row : rows) {
        if (!distinct.empty() && distinct.back().centre - row.centre < 8) {
          EXPECT_EQ(row.screen, distinct.back().screen)
              << "dialog " << r->id << ": controls " << distinct.back().id << " and " << row.id
              << " share a template row but not a screen row";
          continue;
        }
        distinct.push_back(row);
      }
      for (size_t k = 0; k + 2 < distinct.size(); k++) {
        const Row &a = distinct[k], &b = distinct[k + 1], &c = distinct[k + 2];
        if (a.centre - b.centre != b.centre - c.centre) continue;
        EXPECT_EQ(a.screen - b.screen, b.screen - c.screen)
            << "dialog " << r->id << ": rows of controls " << a.id << ", " << b.id << ", " << c.id
            << " are equally spaced in the template but on screen rows " << a.screen << ", "
            << b.screen << ", " << c.screen;
      }
    }
  }
}

// A field shows at least floor(width / 4) - 1 characters of its text, its width in dialog units.
TEST(DialogLayout, EveryEntryFieldShowsTheCharactersItsWidthHolds) {
  int fields = 0;
  for (const PMRESOURCE* r : DialogResources()) {
    const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
    const std::vector<CellRect> cells = CellsOf(*dlgt);
    for (ULONG i = 1; i < dlgt->cItems; i++) {
      const DLGTITEM& item = dlgt->items[i];
      if (std::string_view(item.pszClassName) != WC_ENTRYFIELD) continue;
      fields++;
      const LONG margins = (item.flStyle & ES_MARGIN) ? 2 : 0;
      EXPECT_GE(cells[i].right - cells[i].left - margins, item.cx / 4 - 1)
          << "dialog " << r->id << ": entry field " << item.id << " of " << item.cx << " units";
    }
  }
  EXPECT_EQ(fields, 2 + 5 + 19);
}

TEST(DialogLayout, EveryLabelFitsItsControl) {
  for (const PMRESOURCE* r : DialogResources()) {
    const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
    for (ULONG i = 1; i < dlgt->cItems; i++) {
      const DLGTITEM& item = dlgt->items[i];
      if (std::string_view(item.pszClassName) != WC_STATIC || !item.pszText) continue;
      const CellRect cells = CellsOf(*dlgt)[i];
      const int needed = pm::mnemonicTextWidth(item.pszText) + (IsGroupBox(item) ? 2 : 0);
      EXPECT_LE(needed, cells.right - cells.left)
          << "dialog " << r->id << ": \"" << item.pszText << "\" is wider than its control";
    }
  }
}

// A plain dialog procedure: the template as it stands, nothing filled in.
MRESULT EXPENTRY PlainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::string WithoutTilde(const char* text) {
  std::string s;
  for (const char* p = text; *p; p++)
    if (*p != '~') s += *p;
  return s;
}

size_t Occurrences(const std::string& screen, const std::string& text) {
  size_t n = 0;
  for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) n++;
  return n;
}

using DialogScreenTest = ProgramTest;

TEST_F(DialogScreenTest, EveryTextOfEveryTemplateIsShownWhole) {
  for (const PMRESOURCE* r : DialogResources()) {
    const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
    driver
        .then([&] {
          const std::string screen = driver.screen();
          for (ULONG i = 0; i < dlgt->cItems; i++) {
            const DLGTITEM& item = dlgt->items[i];
            if (!item.pszText || !*item.pszText) continue;
            const std::string text = WithoutTilde(item.pszText);
            size_t controls = 0;
            for (ULONG j = 0; j < dlgt->cItems; j++)
              if (dlgt->items[j].pszText && WithoutTilde(dlgt->items[j].pszText) == text)
                controls++;
            EXPECT_GE(Occurrences(screen, text), controls)
                << "dialog " << r->id << ": \"" << text << "\" is not shown whole\n"
                << screen;
          }
        })
        .key(VK_ESC);
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDlgProc, NULLHANDLE, r->id, nullptr);
  }
}

struct GoldenCase {
  const char* name;
  PFNWP proc;
  ULONG id;
};

class GoldenScreenTest : public ProgramTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenScreenTest, DialogLooksLikeItsTemplate) {
  const GoldenCase& c = GetParam();
  const std::string path = std::string(NURVO_GOLDEN_DIR) + "/" + c.name + ".txt";
  std::string screen, attributes;
  driver
      .then([&] {
        screen = pm::testing::characterLayer(driver);
        attributes = pm::testing::attributeLayer(driver.grid());
      })
      .key(VK_ESC);
  RunDialog(c.proc, c.id);
  if (std::getenv("NURVO_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << screen << attributes;
    GTEST_SKIP() << "wrote " << path;
  }
  const std::string golden = nurvo_testing::fileText(path);
  ASSERT_FALSE(golden.empty()) << "no golden screen " << path
                               << " (NURVO_UPDATE_GOLDEN=1 writes it); the screen:\n"
                               << screen;
  // The characters come first, the attribute layer from its legend on.
  const size_t split = golden.find(pm::testing::kRoleLegend);
  ASSERT_NE(split, std::string::npos)
      << path << " has no attribute layer (NURVO_UPDATE_GOLDEN=1 writes it)";
  EXPECT_EQ(screen, golden.substr(0, split)) << "the dialog's characters differ from " << path;
  EXPECT_EQ(attributes, golden.substr(split)) << "the dialog's roles or flags (focus, default "
                                                 "button, mnemonics, disabled, shadow) differ from "
                                              << path << "; the screen:\n"
                                              << screen;
}

// One case a dialog of pmModuleResources (EveryDialogHasAGoldenScreen checks that none is
// missing).
const GoldenCase kGoldenCases[] = {
    {"about", ABOUTBOXDLGPROC, IDD_ABOUT},
    {"wage_entry", WAGEENTRYDLGPROC, IDD_WAGEENTRY},
    {"personal_entry", PERSONALENTRYDLGPROC, IDD_PERSONALENTRY},
    {"earnings_summary", EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, GoldenScreenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogLayout, EveryDialogHasAGoldenScreen) {
  for (const PMRESOURCE* r : DialogResources()) {
    bool found = false;
    for (const GoldenCase& c : kGoldenCases) found = found || c.id == r->id;
    EXPECT_TRUE(found) << "dialog " << r->id << " has no GoldenCase in kGoldenCases "
                       << "(tests/dialogs/layout_test.cpp) and so no golden screen";
  }
}

}  // namespace
