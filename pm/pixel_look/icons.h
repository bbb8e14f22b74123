// icons.h: the message box's icons, drawn in code (no bitmap of any system): a disc in the
// kind's colour with its mark. A message box shows one as an SS_ICON static whose text names
// the kind, as the cell look's marker does: "(X)" error, "(!)" warning, "(?)" question,
// "(i)" information.
#pragma once

#include "pm/pixel/pixel_painter.h"

namespace pm::look {

inline constexpr int kIconSize = 32;

// The icon of a kind's marker, built at first use from the palette; nullptr for a text that
// names no kind.
const PixelIcon* messageIcon(std::string_view marker);

// The SS_ICON static: its icon centred in its rectangle.
void paintIconStatic(HWND hwnd, PixelPainter& painter);

}  // namespace pm::look
