// units.h: pixels, character cells and dialog units, and the one rule that maps a pixel
// rectangle to cells. Every place that turns window coordinates into cells uses these.
#pragma once

#include <string_view>

#include "pm/core/pm_core.h"

namespace pm {

// A character cell is 8 x 16 pixels; the desktop is columns * 8 by rows * 16 pixels.
inline constexpr LONG kCellWidth = 8;
inline constexpr LONG kCellHeight = 16;

// Dialog units: 1 horizontal unit = 2 pixels (4 make a column), 1 vertical unit = 2 pixels
// (8 make a row), as PM derives them from the system font.
inline constexpr LONG kPixelsPerDialogUnitX = 2;
inline constexpr LONG kPixelsPerDialogUnitY = 2;

namespace detail {
inline LONG floorDiv(LONG a, LONG b) {
  LONG q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace detail

// The rounding rule. A window's cell edges are its pixel edges, relative to its parent's
// cell origin, rounded to the nearest cell edge, a tie going to the lower edge (left or
// bottom). A window therefore covers the cells [cellEdgeX(x), cellEdgeX(x + cx)) by
// [cellEdgeY(y), cellEdgeY(y + cy)), rows counted from the bottom, and two windows whose
// pixel rectangles do not overlap never share a cell. With it every control of the program's
// dialog templates gets at least one row and column of its own (a test checks this).
inline LONG cellEdgeX(LONG px) { return detail::floorDiv(px + kCellWidth / 2 - 1, kCellWidth); }
inline LONG cellEdgeY(LONG py) { return detail::floorDiv(py + kCellHeight / 2 - 1, kCellHeight); }

inline LONG dialogUnitsToPixelsX(LONG du) { return du * kPixelsPerDialogUnitX; }
inline LONG dialogUnitsToPixelsY(LONG du) { return du * kPixelsPerDialogUnitY; }

inline bool isGroupBoxItem(const DLGTITEM& item) {
  return item.pszClassName && std::string_view(item.pszClassName) == WC_STATIC &&
         (item.flStyle & 0xFFFF) == SS_GROUPBOX;
}

// Where a dialog template item lies, in pixels relative to the inside of its dialog. PM draws
// a group box as thin lines on its rectangle's edges, with members a few units inside; in
// cells each line fills a whole row, and templates put members as close as 2 units above a
// box's bottom edge and as far as 5, which no single rounding keeps off the line. A group box
// therefore goes 3 pixels (a fifth of a row) lower than its template says.
inline constexpr LONG kGroupBoxDrop = 3;
inline RECTL dialogItemPixels(const DLGTITEM& item) {
  const LONG drop = isGroupBoxItem(item) ? kGroupBoxDrop : 0;
  const LONG x = dialogUnitsToPixelsX(item.x);
  const LONG y = dialogUnitsToPixelsY(item.y) - drop;
  return {x, y, x + dialogUnitsToPixelsX(item.cx), y + dialogUnitsToPixelsY(item.cy)};
}

// The cells a frame takes for its border and title bar. A border is one cell wide on every
// side; the title bar takes the top row in place of the border line. A dialog template gives
// the size of the dialog's inside; the dialog manager adds these (PM measures a template's
// controls from the frame's corner, whose border is a few pixels; a cell border is a whole
// column or row, so the controls are placed inside it instead of under it).
struct FrameInsets {
  LONG left = 0;
  LONG right = 0;
  LONG bottom = 0;
  LONG top = 0;  // rows
};
inline FrameInsets frameInsets(ULONG frameStyle, ULONG createFlags) {
  const bool border = (frameStyle & (FS_DLGBORDER | FS_BORDER | FS_SIZEBORDER)) != 0 ||
                      (createFlags & (FCF_DLGBORDER | FCF_BORDER | FCF_SIZEBORDER)) != 0;
  const bool title = (createFlags & FCF_TITLEBAR) != 0;
  FrameInsets insets;
  if (border) insets = {1, 1, 1, 1};
  if (title) insets.top = 1;
  return insets;
}

}  // namespace pm
