// dialog_pixels.h: where a dialog template's frame and items go on a pixel surface. Every
// edge is placed exactly where its dialog units put it (the font's units, one rounding rule for
// every edge, pm/core/text_measure.h); the template's size is the dialog's inside and the
// frame's border and title bar are added around it. None of the cell look's rules applies.
#pragma once

#include <vector>

#include "pm/core/text_measure.h"
#include "pm/dialog/pm_dialog.h"

namespace pm::dialog {

// Pixels, lower-left origin: element 0 is the frame (its position on its parent, its whole size
// with border and title bar); element i is items[i] within the frame.
struct ItemPixels {
  LONG x = 0;
  LONG y = 0;
  LONG cx = 0;
  LONG cy = 0;
};
std::vector<ItemPixels> layoutDialogPixels(const DLGTEMPLATE& tpl, const TextMeasure& measure);

}  // namespace pm::dialog
