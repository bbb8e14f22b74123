// palette.h: every colour of the pixel look, by name, from one table (palette.cpp). A look
// names what it paints (a button's face, a title bar's text); the table says what colour that
// is, 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace pm {

enum class PixelColour : uint8_t {
  Desktop,           // behind every window (the headless desktop picture)
  WindowBackground,  // a client window, a dialog's inside
  WindowText,
  DialogBackground,
  FrameActive,  // the active frame's border
  FrameInactive,
  TitleActive,  // the active title bar
  TitleActiveText,
  TitleInactive,
  TitleInactiveText,
  ButtonFace,  // push buttons, the system-menu and min/max buttons
  ButtonText,
  EdgeLight,            // the lit side of a 3-D edge
  EdgeDark,             // the shaded side
  EdgeDarker,           // the outer shaded line of a raised edge
  DefaultButtonBorder,  // the default push button's mark
  FocusIndicator,       // the dotted focus rectangle
  StaticText,
  GroupLine,  // a group box's line
  EntryBackground,
  EntryText,
  EntryReadOnlyBackground,
  EntryCutMark,  // the mark of an entry field's text cut at an end
  SelectionBackground,
  SelectionText,
  Caret,
  RadioBackground,  // the round button's inside
  RadioDot,
  DisabledText,
  MenuBackground,
  MenuText,
  MenuHighlight,
  MenuHighlightText,
  MenuDisabledText,
  MenuSeparator,
  HelpBackground,
  HelpText,
  HelpLink,
  HelpLinkFocus,  // the selected link's background
  HelpLinkFocusText,
  IconError,      // the MB_ERROR icon's disc
  IconErrorMark,  // its mark
  IconWarning,    // the warning icon's disc
  IconWarningMark,
  IconInformation,      // the information and question icons' disc (their mark: IconErrorMark)
  MinimizedBackground,  // the minimized window
  MinimizedText,
  Count
};

// The colour of a name, 0x00RRGGBB.
uint32_t pixelColour(PixelColour colour);

}  // namespace pm
