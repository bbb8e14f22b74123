// look.h: what the pixel look's painters share: the 3-D edges every part is built of, and text
// placed in a box. The look is the platform's own: two-pixel bevels lit from the top left, a
// calm palette of stone greys and a slate teal (pm/pixel/palette.cpp), one font.
#pragma once

#include <string_view>

#include "pm/pixel/pixel_painter.h"
#include "pm/shell/pm_shell.h"

namespace pm::look {

// A raised part (a button, a frame, a pull-down): an outer line light on the top and left,
// darkest on the bottom and right, and an inner line of the face and the shade.
void raisedBevel(PixelPainter& painter, int x, int y, int w, int h);
// A part set into the surface (an entry field, a pressed button): the same turned round.
void sunkenBevel(PixelPainter& painter, int x, int y, int w, int h);
// An etched line, a shade above a light line: separators and the line of a group box.
void etchedHline(PixelPainter& painter, int x, int y, int w);
void etchedVline(PixelPainter& painter, int x, int y, int h);

// The top of a line of text centred in a box of height h at y.
int centredTextTop(const PixelPainter& painter, int y, int h);

enum class Align : uint8_t { Left, Centre, Right };
// One line of text in the box (x, w): aligned, or from its left edge when wider than the box;
// mnemonic marks the "~" letter. Answers the x the text starts at.
int alignedText(PixelPainter& painter, int x, int w, int top, std::string_view text, Align align,
                PixelColour colour, bool mnemonic);

}  // namespace pm::look
