// help_table.cpp: reads help tables in their stored layout, 16-bit words. A table entry is
// four words: window id, the subtable's resource id as 0xFFFF0000 | id (low word first; both
// words 0 for no subtable) and the extended-help panel; a 0 window id ends the table. A
// subtable starts with its entry size in words (at least 2: item id, panel, then words this
// platform ignores), and a 0 item id ends it. Every read is bounded by the resource's size.
#include "pm/help/help_table.h"

#include "pm/core/resources.h"

namespace pm::help {
namespace {

struct Words {
  const USHORT* data = nullptr;
  size_t count = 0;
};

bool findWords(ULONG type, uint16_t id, Words& words) {
  const PMRESOURCE* resource = core::findResource(NULLHANDLE, type, id);
  if (!resource || !resource->data) return false;
  words = Words{static_cast<const USHORT*>(resource->data), resource->cb / sizeof(USHORT)};
  return true;
}

bool loadSubtable(uint16_t id, HelpTableEntry& entry, std::string& why) {
  Words words;
  if (!findWords(RT_HELPSUBTABLE, id, words)) {
    why = "help subtable " + std::to_string(id) + " is not among the resources";
    return false;
  }
  if (words.count == 0 || words.data[0] < 2) {
    why = "help subtable " + std::to_string(id) + " has no entry size of 2 or more";
    return false;
  }
  const size_t size = words.data[0];
  for (size_t at = 1;; at += size) {
    if (at >= words.count) {
      why = "help subtable " + std::to_string(id) + " has no end word";
      return false;
    }
    if (words.data[at] == 0) return true;
    if (at + size > words.count) {
      why = "help subtable " + std::to_string(id) + " ends inside an entry";
      return false;
    }
    entry.items.emplace_back(words.data[at], words.data[at + 1]);
  }
}

}  // namespace

uint16_t HelpTableEntry::panelForItem(uint16_t item) const {
  for (const auto& [id, panel] : items)
    if (id == item) return panel;
  return 0;
}

const HelpTableEntry* HelpTable::find(uint16_t window) const {
  for (const HelpTableEntry& entry : entries)
    if (entry.window == window) return &entry;
  return nullptr;
}

bool loadHelpTable(uint16_t id, HelpTable& table, std::string& why) {
  table.entries.clear();
  Words words;
  if (!findWords(RT_HELPTABLE, id, words)) {
    why = "help table " + std::to_string(id) + " is not among the resources";
    return false;
  }
  for (size_t at = 0;; at += 4) {
    if (at >= words.count) {
      why = "help table " + std::to_string(id) + " has no end word";
      return false;
    }
    if (words.data[at] == 0) return true;
    if (at + 4 > words.count) {
      why = "help table " + std::to_string(id) + " ends inside an entry";
      return false;
    }
    const bool noSubtable = words.data[at + 1] == 0 && words.data[at + 2] == 0;
    if (!noSubtable && words.data[at + 2] != 0xFFFF) {
      why = "help table " + std::to_string(id) + " names a subtable that is not a resource id";
      return false;
    }
    HelpTableEntry entry;
    entry.window = words.data[at];
    entry.extendedPanel = words.data[at + 3];
    if (!noSubtable && !loadSubtable(words.data[at + 1], entry, why)) return false;
    table.entries.push_back(std::move(entry));
  }
}

}  // namespace pm::help
