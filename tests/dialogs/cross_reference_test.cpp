// cross_reference_test.cpp: the program's resources, commands and help hold one another's
// facts, read from pmModuleResources and the built help library rather than listed here:
// every dialog has a help table row whose panels exist; every menu item has a help subtable
// row and a panel, but the items the subtable leaves out on purpose; every panel the tables
// name exists and is reached by a link (but those of dialogs without a Help button); every
// command of the menu does something. A failure names what is missing and where it goes.
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "pm/help/help_library.h"

namespace {

// Items the help subtable leaves out on purpose: the separator shows nothing, and F1 on the
// About item shows the Help menu's panel (900), as the subtable's comment says.
const std::set<USHORT> kItemsWithoutHelp = {IDM_SEPARATOR, IDM_ABOUT};

const PMRESOURCE* Resource(ULONG type, ULONG id) {
  for (const PMRESOURCE* r = pmModuleResources; r->type != 0; r++)
    if (r->type == type && r->id == id) return r;
  return nullptr;
}

std::vector<const PMRESOURCE*> Resources(ULONG type) {
  std::vector<const PMRESOURCE*> found;
  for (const PMRESOURCE* r = pmModuleResources; r->type != 0; r++)
    if (r->type == type) found.push_back(r);
  return found;
}

// Every item of the main menu, submenus' items after their own, in menu order.
void CollectItems(const MENUTEMPLATE& menu, std::vector<const MTITEMTEMPLATE*>& items) {
  for (ULONG i = 0; i < menu.cItems; i++) {
    items.push_back(&menu.items[i]);
    if ((menu.items[i].afStyle & MIS_SUBMENU) && menu.items[i].submenu)
      CollectItems(*menu.items[i].submenu, items);
  }
}

std::vector<const MTITEMTEMPLATE*> MenuItems() {
  std::vector<const MTITEMTEMPLATE*> items;
  const PMRESOURCE* menu = Resource(RT_MENU, ID_MAINWND);
  if (menu) CollectItems(*static_cast<const MENUTEMPLATE*>(menu->data), items);
  return items;
}

std::string Named(const MTITEMTEMPLATE& item) {
  return "menu item " + std::to_string(item.id) + " \"" + (item.pszText ? item.pszText : "") + "\"";
}

struct HelpRow {
  USHORT window;
  ULONG subtable;  // its resource id
  USHORT panel;    // the extended-help panel
};

// The help table's rows: window id, subtable id (two words, low first), panel; 0 ends it.
std::vector<HelpRow> HelpTableRows() {
  std::vector<HelpRow> rows;
  const PMRESOURCE* table = Resource(RT_HELPTABLE, ID_HELPTABLE);
  if (!table) return rows;
  const auto* words = static_cast<const USHORT*>(table->data);
  const size_t count = table->cb / sizeof(USHORT);
  for (size_t at = 0; at + 4 <= count && words[at] != 0; at += 4)
    rows.push_back({words[at], ULONG(words[at + 1]) | ULONG(words[at + 2]) << 16, words[at + 3]});
  return rows;
}

// The subtable's pairs: item id, panel (its first word is the entry size, 2); 0 ends it.
std::vector<std::pair<USHORT, USHORT>> SubtablePairs(ULONG id) {
  std::vector<std::pair<USHORT, USHORT>> pairs;
  const PMRESOURCE* subtable = Resource(RT_HELPSUBTABLE, id);
  if (!subtable) return pairs;
  const auto* words = static_cast<const USHORT*>(subtable->data);
  const size_t count = subtable->cb / sizeof(USHORT);
  for (size_t at = 1; at + 2 <= count && words[at] != 0; at += 2)
    pairs.emplace_back(words[at], words[at + 1]);
  return pairs;
}

bool HasHelpButton(ULONG idDialog) {
  const PMRESOURCE* r = Resource(RT_DIALOG, idDialog);
  if (!r) return false;
  const auto* dlgt = static_cast<const DLGTEMPLATE*>(r->data);
  for (ULONG i = 1; i < dlgt->cItems; i++)
    if ((dlgt->items[i].flStyle & BS_HELP) &&
        std::strcmp(dlgt->items[i].pszClassName, WC_BUTTON) == 0)
      return true;
  return false;
}

class HelpCrossReference : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(pm::help::loadHelpLibrary(NURVO_HELP_LIBRARY, library_, error),
              pm::help::LoadResult::Ok)
        << error;
  }
  bool HasPanel(USHORT panel) const { return library_.find(panel) != nullptr; }
  std::set<USHORT> LinkedPanels() const {
    std::set<USHORT> linked;
    for (const pm::help::HelpPanel& panel : library_.panels())
      for (const pm::help::HelpBlock& block : panel.blocks)
        for (const auto& span : block.spans)
          if (span.link && span.link != panel.id) linked.insert(span.link);
    return linked;
  }
  pm::help::HelpLibrary library_;
};

TEST_F(HelpCrossReference, EveryDialogAndTheMainWindowHaveAHelpTableRowWhosePanelsExist) {
  std::vector<ULONG> windows = {ID_MAINWND};
  for (const PMRESOURCE* r : Resources(RT_DIALOG)) windows.push_back(r->id);
  const std::vector<HelpRow> rows = HelpTableRows();
  ASSERT_FALSE(rows.empty()) << "no help table " << ID_HELPTABLE << " in pmModuleResources";
  for (ULONG window : windows) {
    const HelpRow* row = nullptr;
    for (const HelpRow& r : rows)
      if (r.window == window) row = &r;
    if (!row) {
      ADD_FAILURE() << "window " << window << " has no row in ausHelpTable (res/help_tables.h)";
      continue;
    }
    EXPECT_EQ(row->subtable >> 16, 0xFFFFu) << "window " << window << ": the subtable word";
    EXPECT_NE(Resource(RT_HELPSUBTABLE, row->subtable & 0xFFFF), nullptr)
        << "window " << window << ": help subtable " << (row->subtable & 0xFFFF)
        << " is not in pmModuleResources";
    EXPECT_TRUE(HasPanel(row->panel))
        << "window " << window << ": panel " << row->panel << " is not in help/nurvo_help.txt";
  }
}

TEST_F(HelpCrossReference, EveryMenuItemHasASubtableRowAndAPanelButThoseLeftOutOnPurpose) {
  const std::vector<const MTITEMTEMPLATE*> items = MenuItems();
  ASSERT_FALSE(items.empty()) << "no menu " << ID_MAINWND << " in pmModuleResources";
  const auto pairs = SubtablePairs(ID_HELPSUBTABLE);
  std::set<USHORT> inMenu;
  for (const MTITEMTEMPLATE* item : items) {
    inMenu.insert(item->id);
    const std::pair<USHORT, USHORT>* pair = nullptr;
    for (const auto& p : pairs)
      if (p.first == item->id) pair = &p;
    if (kItemsWithoutHelp.count(item->id)) {
      EXPECT_EQ(pair, nullptr) << Named(*item) << " is left out of the subtable on purpose";
    } else if (!pair) {
      ADD_FAILURE() << Named(*item) << " has no row in ausHelpSubTable (res/help_tables.h)";
    } else {
      EXPECT_TRUE(HasPanel(pair->second))
          << Named(*item) << ": panel " << pair->second << " is not in help/nurvo_help.txt";
    }
  }
  for (USHORT id : kItemsWithoutHelp)
    EXPECT_TRUE(inMenu.count(id)) << "item " << id << " is left out of help but not in the menu";
  for (const auto& [id, panel] : pairs)
    EXPECT_TRUE(HasPanel(panel)) << "subtable item " << id << ": panel " << panel
                                 << " is not in help/nurvo_help.txt";
}

// Every panel can be reached from another one by a link, not only by F1 or a Help button;
// a dialog without a Help button (the About box) needs none.
TEST_F(HelpCrossReference, EveryPanelTheTablesNameIsReachedByALink) {
  const std::set<USHORT> linked = LinkedPanels();
  std::set<USHORT> named;
  for (const HelpRow& row : HelpTableRows())
    if (row.window == ID_MAINWND || HasHelpButton(row.window)) named.insert(row.panel);
  for (const auto& pair : SubtablePairs(ID_HELPSUBTABLE)) named.insert(pair.second);
  for (USHORT panel : named)
    EXPECT_TRUE(linked.count(panel)) << "no link of help/nurvo_help.txt leads to panel " << panel;
}

// The help window's width on an 80-column screen: a line shown as written never wraps.
TEST_F(HelpCrossReference, LinesShownAsWrittenFitTheHelpWindow) {
  for (const pm::help::HelpPanel& panel : library_.panels())
    for (const pm::help::HelpBlock& block : panel.blocks) {
      if (!block.verbatim) continue;
      std::string text;
      for (const auto& span : block.spans) text += span.text;
      EXPECT_LE(text.size(), 66u) << "panel " << panel.id << ": " << text;
    }
}

// Each command of the menu, as the menu sends it (a system command to the frame), does
// something: a window of its own comes up (a dialog, the help window), or the program ends.
const MTITEMTEMPLATE* MenuItem(USHORT id) {
  for (const MTITEMTEMPLATE* item : MenuItems())
    if (item->id == id) return item;
  return nullptr;
}

class MenuCommandTest : public ShellTest, public ::testing::WithParamInterface<USHORT> {};

TEST_P(MenuCommandTest, DoesSomething) {
  const MTITEMTEMPLATE& item = *MenuItem(GetParam());
  std::filesystem::copy_file(NURVO_HELP_LIBRARY, TempPath("NURVO.HLP"));
  InitHelp();
  ASSERT_NE(hwndHelpInstance, NULLHANDLE) << "help did not start";
  CreateMainWindow();
  bool windowCameUp = false;
  driver.then([&] {
    const HWND active = ActiveWindow();
    windowCameUp = active != hwndFrame;
    if (windowCameUp) WinPostMsg(active, WM_CLOSE, MPVOID, MPVOID);
    WinPostMsg(hwndClient, WM_QUIT, MPVOID, MPVOID);
  });
  if (item.afStyle & MIS_SYSCOMMAND)
    WinPostMsg(hwndFrame, WM_SYSCOMMAND, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  else WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  RunLoop();
  // The loop ended before the program waited for input: the command ended it.
  const bool programEnded = driver.pendingSteps() != 0;
  while (driver.pendingSteps()) RunLoop();
  EXPECT_TRUE(windowCameUp || programEnded)
      << Named(item) << " does nothing: give it a case in the client's WM_COMMAND switch "
      << "(shell/client.cpp)" << screenDump();
}

// The ids of the menu's commands: every item but submenus and separators.
std::vector<USHORT> Commands() {
  std::vector<USHORT> commands;
  for (const MTITEMTEMPLATE* item : MenuItems())
    if (!(item->afStyle & (MIS_SUBMENU | MIS_SEPARATOR))) commands.push_back(item->id);
  return commands;
}

INSTANTIATE_TEST_SUITE_P(EveryItem, MenuCommandTest, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
