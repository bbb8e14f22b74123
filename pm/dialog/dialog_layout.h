// dialog_layout.h: where the controls of a dialog template go in character cells. Each
// control's edges round to the nearest cell edge (units.h); then the template is read as a
// whole, so that what a person sees keeps its order: rows the template spaces equally stay
// equally spaced, group boxes keep a blank column inside their lines, entry fields show the
// characters their width holds.
#pragma once

#include <vector>

#include "pm/dialog/pm_dialog.h"

namespace pm::dialog {

// Cells [left, right) x [bottom, top) inside the dialog's border, rows counted from the bottom.
struct ItemCells {
  LONG left = 0;
  LONG bottom = 0;
  LONG right = 0;
  LONG top = 0;
};

// The cells of every item of the template: element i for items[i]; element 0, the frame, is
// the dialog's inside (0, 0, columns, rows).
std::vector<ItemCells> layoutDialogTemplate(const DLGTEMPLATE& tpl);

// The characters an entry field of cx dialog units shows at least: a column holds 4 units,
// and one column's worth goes to the margins a field is drawn with.
inline LONG entryFieldCharacters(LONG cx) { return cx / 4 - 1; }

}  // namespace pm::dialog
