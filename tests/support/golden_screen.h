// golden_screen.h: a screen as a golden file holds it. First the characters, one line per row
// as the driver shows them; then an attribute layer of two grids, one letter per cell: the
// role (what the cell is part of) and its flags (focused, default button, mnemonic underline,
// disabled, shadow). Roles, not colours or escape codes: a new palette leaves the files alone,
// and a review sees what a person sees.
#pragma once

#include <string>

#include "pm/backend/backend.h"
#include "pm/headless/driver.h"

namespace pm::testing {

inline constexpr const char* kRoleLegend =
    "roles: . desktop  w window  b border (B the active frame's)  t title bar (T active)  "
    "s static text  p push button  e entry field  v selected text  r read-only entry  m menu  "
    "x disabled control  : shadow  h help text  l help link\n";
inline constexpr const char* kFlagLegend =
    "flags, a sum written 0-9 a-v (. for none): 1 focused  2 default button  "
    "4 mnemonic underline  8 disabled  g (16) shadow\n";

enum : unsigned {
  kGoldenFocused = 1,
  kGoldenDefault = 2,
  kGoldenMnemonic = 4,
  kGoldenDisabled = 8,
  kGoldenShadow = 16,
};

inline char roleLetter(Role role) {
  switch (role) {
    case Role::Desktop: return '.';
    case Role::Window: return 'w';
    case Role::Border: return 'b';
    case Role::BorderActive: return 'B';
    case Role::Title: return 't';
    case Role::TitleActive: return 'T';
    case Role::Static: return 's';
    case Role::Button:
    case Role::ButtonDefault:
    case Role::ButtonFocus: return 'p';
    case Role::Entry:
    case Role::EntryFocus: return 'e';
    case Role::EntrySelection: return 'v';
    case Role::EntryReadOnly: return 'r';
    case Role::Menu:
    case Role::MenuHighlight:
    case Role::MenuDisabled: return 'm';
    case Role::Disabled: return 'x';
    case Role::Shadow: return ':';
    case Role::HelpText: return 'h';
    case Role::HelpLink:
    case Role::HelpLinkFocus: return 'l';
    case Role::Count: break;
  }
  return '?';
}

inline unsigned goldenFlags(const Cell& cell) {
  unsigned flags = 0;
  switch (cell.role) {
    case Role::ButtonFocus:
    case Role::EntryFocus:
    case Role::EntrySelection:
    case Role::MenuHighlight:
    case Role::HelpLinkFocus: flags |= kGoldenFocused; break;
    case Role::ButtonDefault: flags |= kGoldenDefault; break;
    case Role::Disabled:
    case Role::MenuDisabled: flags |= kGoldenDisabled; break;
    case Role::Shadow: flags |= kGoldenShadow; break;
    default: break;
  }
  if (cell.flags & kAttrUnderline) flags |= kGoldenMnemonic;
  if (cell.flags & kAttrDim) flags |= kGoldenShadow;
  return flags;
}

inline char flagLetter(unsigned flags) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  return flags == 0 ? '.' : kDigits[flags & 31];
}

// The attribute layer of a grid: the role legend and grid, then the flag legend and grid.
inline std::string attributeLayer(const CellGrid& grid) {
  std::string roles = kRoleLegend, flags = kFlagLegend;
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns(); ++column) {
      const Cell& cell = grid.at(column, row);
      roles += roleLetter(cell.role);
      flags += flagLetter(goldenFlags(cell));
    }
    roles += '\n';
    flags += '\n';
  }
  return roles + flags;
}

// The character layer: every row, each ended by a newline.
inline std::string characterLayer(const headless::Driver& driver) { return driver.screen() + "\n"; }

// A whole golden file: the characters, then the attributes.
inline std::string goldenScreen(const headless::Driver& driver) {
  return characterLayer(driver) + attributeLayer(driver.grid());
}

}  // namespace pm::testing
