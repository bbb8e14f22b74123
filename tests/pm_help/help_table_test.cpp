// Help tables read from the executable's resources in their stored layout: a good table with
// its subtable, and each kind of malformed table refused with its reason.
#include <gtest/gtest.h>

#include "pm/help/help_table.h"
#include "pm/pm.h"

namespace {

const USHORT goodTable[] = {100, 1001, 0xFFFF, 100, 2100, 1001, 0xFFFF, 2100, 0};
const USHORT goodSubtable[] = {2, 201, 201, 0x8014, 911, 0};
// Entries of three words: the third is not read.
const USHORT wideSubtable[] = {3, 5, 50, 9999, 0};
const USHORT wideTable[] = {7, 1002, 0xFFFF, 70, 8, 0, 0, 80, 0};  // window 8: no subtable
const USHORT unendedTable[] = {100, 1001, 0xFFFF, 100};
const USHORT cutTable[] = {100, 1001};
const USHORT pointerTable[] = {100, 1001, 0x0000, 100, 0};
const USHORT missingSubtable[] = {100, 1099, 0xFFFF, 100, 0};
const USHORT badSizeTable[] = {100, 1003, 0xFFFF, 100, 0};
const USHORT badSizeSubtable[] = {1, 201, 0};
const USHORT unendedSubtableTable[] = {100, 1004, 0xFFFF, 100, 0};
const USHORT unendedSubtable[] = {2, 201, 201, 202};

}  // namespace

const PMRESOURCE pmModuleResources[] = {
    {RT_HELPTABLE, 1000, goodTable, sizeof goodTable},
    {RT_HELPSUBTABLE, 1001, goodSubtable, sizeof goodSubtable},
    {RT_HELPTABLE, 1010, wideTable, sizeof wideTable},
    {RT_HELPSUBTABLE, 1002, wideSubtable, sizeof wideSubtable},
    {RT_HELPTABLE, 1020, unendedTable, sizeof unendedTable},
    {RT_HELPTABLE, 1021, cutTable, sizeof cutTable},
    {RT_HELPTABLE, 1022, pointerTable, sizeof pointerTable},
    {RT_HELPTABLE, 1023, missingSubtable, sizeof missingSubtable},
    {RT_HELPTABLE, 1024, badSizeTable, sizeof badSizeTable},
    {RT_HELPSUBTABLE, 1003, badSizeSubtable, sizeof badSizeSubtable},
    {RT_HELPTABLE, 1025, unendedSubtableTable, sizeof unendedSubtableTable},
    {RT_HELPSUBTABLE, 1004, unendedSubtable, sizeof unendedSubtable},
    {0, 0, nullptr, 0},
};

namespace {

using pm::help::HelpTable;

TEST(HelpTable, ReadsEntriesAndTheirSubtables) {
  HelpTable table;
  std::string why;
  ASSERT_TRUE(pm::help::loadHelpTable(1000, table, why)) << why;
  ASSERT_EQ(table.entries.size(), 2u);
  const auto* entry = table.find(2100);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->extendedPanel, 2100);
  EXPECT_EQ(entry->panelForItem(0x8014), 911);
  EXPECT_EQ(entry->panelForItem(201), 201);
  EXPECT_EQ(entry->panelForItem(902), 0) << "an item the subtable lacks has no panel";
  EXPECT_EQ(table.find(300), nullptr);

  ASSERT_TRUE(pm::help::loadHelpTable(1010, table, why)) << why;
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].panelForItem(5), 50);
  EXPECT_EQ(table.find(8)->extendedPanel, 80);
  EXPECT_TRUE(table.find(8)->items.empty());
  EXPECT_EQ(table.entries[0].panelForItem(9999), 0) << "the third word of an entry is no item";
}

TEST(HelpTable, RefusesMalformedTables) {
  const struct {
    uint16_t id;
    const char* why;
  } cases[] = {
      {999, "help table 999 is not among the resources"},
      {1020, "help table 1020 has no end word"},
      {1021, "help table 1021 ends inside an entry"},
      {1022, "help table 1022 names a subtable that is not a resource id"},
      {1023, "help subtable 1099 is not among the resources"},
      {1024, "help subtable 1003 has no entry size of 2 or more"},
      {1025, "help subtable 1004 ends inside an entry"},
  };
  for (const auto& c : cases) {
    HelpTable table;
    std::string why;
    EXPECT_FALSE(pm::help::loadHelpTable(c.id, table, why)) << c.id;
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
