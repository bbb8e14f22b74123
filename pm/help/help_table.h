// help_table.h: the help table of a help instance, read from the executable's RT_HELPTABLE
// resource and the RT_HELPSUBTABLE resources it names: window id to extended-help panel and
// to the subtable that maps item ids (menu items, controls) to panels.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pm::help {

struct HelpTableEntry {
  uint16_t window = 0;
  uint16_t extendedPanel = 0;
  std::vector<std::pair<uint16_t, uint16_t>> items;  // item id, panel: the entry's subtable

  // The panel of an item, or 0 when the subtable has none.
  uint16_t panelForItem(uint16_t item) const;
};

struct HelpTable {
  std::vector<HelpTableEntry> entries;
  const HelpTableEntry* find(uint16_t window) const;
};

// Reads RT_HELPTABLE resource id and its subtables from pmModuleResources. False, with the
// reason in why, when a resource is missing, runs past its size or lacks its end word, or a
// subtable's entry size is below 2.
bool loadHelpTable(uint16_t id, HelpTable& table, std::string& why);

}  // namespace pm::help
