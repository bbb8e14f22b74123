// palette.cpp: the pixel look's colours, one row a name. A look of our own: greys for faces
// and edges, a blue for what is active or selected.
#include "pm/pixel/palette.h"

#include <iterator>

namespace pm {

namespace {

constexpr uint32_t kPalette[] = {
    0x3A6EA5,  // Desktop
    0xFFFFFF,  // WindowBackground
    0x000000,  // WindowText
    0xD4D0C8,  // DialogBackground
    0xD4D0C8,  // FrameActive
    0xD4D0C8,  // FrameInactive
    0x1F4E8C,  // TitleActive
    0xFFFFFF,  // TitleActiveText
    0x8A8A8A,  // TitleInactive
    0xE0E0E0,  // TitleInactiveText
    0xD4D0C8,  // ButtonFace
    0x000000,  // ButtonText
    0xFFFFFF,  // EdgeLight
    0x808080,  // EdgeDark
    0x404040,  // EdgeDarker
    0x000000,  // DefaultButtonBorder
    0x000000,  // FocusIndicator
    0x000000,  // StaticText
    0x808080,  // GroupLine
    0xFFFFFF,  // EntryBackground
    0x000000,  // EntryText
    0xD4D0C8,  // EntryReadOnlyBackground
    0x1F4E8C,  // SelectionBackground
    0xFFFFFF,  // SelectionText
    0x000000,  // Caret
    0xFFFFFF,  // RadioBackground
    0x000000,  // RadioDot
    0x808080,  // DisabledText
    0xD4D0C8,  // MenuBackground
    0x000000,  // MenuText
    0x1F4E8C,  // MenuHighlight
    0xFFFFFF,  // MenuHighlightText
    0x808080,  // MenuDisabledText
    0x808080,  // MenuSeparator
    0xFFFFFF,  // HelpBackground
    0x000000,  // HelpText
    0x0000C0,  // HelpLink
    0x1F4E8C,  // HelpLinkFocus
    0xFFFFFF,  // HelpLinkFocusText
    0xC00000,  // IconError
    0xFFFFFF,  // IconErrorMark
    0xD4D0C8,  // MinimizedBackground
    0x000000,  // MinimizedText
};
static_assert(std::size(kPalette) == static_cast<size_t>(PixelColour::Count),
              "one colour for every name of PixelColour");

}  // namespace

uint32_t pixelColour(PixelColour colour) {
  const auto index = static_cast<size_t>(colour);
  return index < std::size(kPalette) ? kPalette[index] : 0;
}

}  // namespace pm
