// palette.cpp: the pixel look's colours, one row a name. A look of our own, calm: warm stone
// greys for faces and edges, a deep slate teal for what is active or selected, white fields.
#include "pm/pixel/palette.h"

#include <iterator>

namespace pm {

namespace {

constexpr uint32_t kPalette[] = {
    0x56707A,  // Desktop
    0xFBFAF7,  // WindowBackground
    0x1F2326,  // WindowText
    0xE6E4DE,  // DialogBackground
    0x9DB4BA,  // FrameActive
    0xD3D1CB,  // FrameInactive
    0x35606B,  // TitleActive
    0xFFFFFF,  // TitleActiveText
    0xB3B8B9,  // TitleInactive
    0xF4F4F2,  // TitleInactiveText
    0xE6E4DE,  // ButtonFace
    0x1F2326,  // ButtonText
    0xFFFFFF,  // EdgeLight
    0xA09C93,  // EdgeDark
    0x5E5B55,  // EdgeDarker
    0x2A3B40,  // DefaultButtonBorder
    0x1F2326,  // FocusIndicator
    0x1F2326,  // StaticText
    0xA09C93,  // GroupLine
    0xFFFFFF,  // EntryBackground
    0x1F2326,  // EntryText
    0xF3F2EE,  // EntryReadOnlyBackground
    0x35606B,  // EntryCutMark
    0x35606B,  // SelectionBackground
    0xFFFFFF,  // SelectionText
    0x1F2326,  // Caret
    0xFFFFFF,  // RadioBackground
    0x1F2326,  // RadioDot
    0x8F8B83,  // DisabledText
    0xEFEDE8,  // MenuBackground
    0x1F2326,  // MenuText
    0x35606B,  // MenuHighlight
    0xFFFFFF,  // MenuHighlightText
    0x9A968E,  // MenuDisabledText
    0xA09C93,  // MenuSeparator
    0xFBFAF7,  // HelpBackground
    0x1F2326,  // HelpText
    0x2B6A80,  // HelpLink
    0x35606B,  // HelpLinkFocus
    0xFFFFFF,  // HelpLinkFocusText
    0xB83A2E,  // IconError
    0xFFFFFF,  // IconErrorMark
    0xE0A526,  // IconWarning
    0x2A2418,  // IconWarningMark
    0x3C7A94,  // IconInformation
    0xE6E4DE,  // MinimizedBackground
    0x1F2326,  // MinimizedText
};
static_assert(std::size(kPalette) == static_cast<size_t>(PixelColour::Count),
              "one colour for every name of PixelColour");

}  // namespace

uint32_t pixelColour(PixelColour colour) {
  const auto index = static_cast<size_t>(colour);
  return index < std::size(kPalette) ? kPalette[index] : 0;
}

}  // namespace pm
