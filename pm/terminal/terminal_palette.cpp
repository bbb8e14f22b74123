// terminal_palette.cpp: the colour table. A blue desktop, light grey windows and menus, a cyan
// title bar for the active window, green push buttons, cyan entry fields. The focused entry
// field takes the terminal's own colours: typing into it then costs no attribute changes, only
// the characters and the cursor moves. Where the terminal has 16 colours, what would be bold is
// drawn in the bright colour instead (which is how such terminals show bold text anyway): no
// attribute then ever needs turning off, and turning bold off costs a full reset on a terminal.
//
// Every role's text reaches a contrast of 4.5:1 against its background and every line 3:1
// (WCAG's relative luminance) with xterm's and the Linux console's default colours, in 16
// colours and in 8 where bold shows bright (tests/terminal/palette_test.cpp). That rules out
// light text on green (bright white on xterm's green is 2.2:1) and bright blue on grey (2.2:1
// on the console), so the default push button is white on blue, the focused one bright white
// on blue; the active border is plain blue; selected text is bright white on blue (black on
// the console's brown yellow is 4.0:1); bold shows only on dark backgrounds. Disabled text is
// exempt, as WCAG exempts it.
#include "pm/terminal/terminal_palette.h"

namespace pm::terminal {
namespace {

enum : int16_t { kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite, kGrey };
constexpr int16_t kBrighter = 8;  // colour n + 8 is the bright form of colour n

struct RoleLook {
  int16_t foreground;
  int16_t background;
  uint8_t colourAttributes;
  uint8_t monochromeAttributes;
};

constexpr uint8_t kNone = 0;
// One row per Role, in its order.
constexpr RoleLook kLooks[] = {
    /* Desktop        */ {kWhite, kBlue, kNone, kNone},
    /* Window         */ {kBlack, kWhite, kNone, kNone},
    /* Border         */ {kBlack, kWhite, kNone, kNone},
    /* BorderActive   */ {kBlue, kWhite, kNone, kStyleBold},
    /* Title          */ {kWhite, kBlack, kNone, kNone},
    /* TitleActive    */ {kBlack, kCyan, kNone, kStyleReverse},
    /* Static         */ {kBlack, kWhite, kNone, kNone},
    /* Button         */ {kBlack, kGreen, kNone, kNone},
    /* ButtonDefault  */ {kWhite, kBlue, kNone, kStyleBold},
    /* ButtonFocus    */ {kWhite, kBlue, kStyleBold, kStyleReverse},
    /* Entry          */ {kBlack, kCyan, kNone, kStyleUnderline},
    /* EntryFocus     */ {kDefaultColour, kDefaultColour, kNone, kStyleReverse},
    /* EntrySelection */ {kWhite, kBlue, kStyleBold, kStyleReverse | kStyleBold},
    /* EntryReadOnly  */ {kBlue, kWhite, kNone, kStyleUnderline},
    /* Menu           */ {kBlack, kWhite, kNone, kNone},
    /* MenuHighlight  */ {kWhite, kBlack, kStyleBold, kStyleReverse},
    /* MenuDisabled   */ {kGrey, kWhite, kNone, kStyleDim},
    /* Disabled       */ {kGrey, kWhite, kNone, kStyleDim},
    /* Shadow         */ {kWhite, kBlack, kNone, kStyleDim},
    /* HelpText       */ {kBlack, kWhite, kNone, kNone},
    /* HelpLink       */ {kBlue, kWhite, kStyleUnderline, kStyleUnderline},
    /* HelpLinkFocus  */ {kWhite, kBlue, kStyleBold, kStyleReverse},
};
static_assert(sizeof kLooks / sizeof kLooks[0] == static_cast<size_t>(Role::Count),
              "one look per Role");

}  // namespace

void Palette::load(int colours) {
  colour_ = colours >= 8;
  bright_ = colours >= 16;
}

CellStyle Palette::style(Role role, uint8_t flags) const {
  const auto index = static_cast<size_t>(role) < static_cast<size_t>(Role::Count)
                         ? static_cast<size_t>(role)
                         : static_cast<size_t>(Role::Window);
  const RoleLook& look = kLooks[index];
  CellStyle result;
  if (colour_) {
    result.foreground = look.foreground;
    // Without a grey, disabled text is cyan on grey: faint, still legible.
    if (result.foreground == kGrey && !bright_) result.foreground = kCyan;
    result.background = look.background;
    result.attributes = look.colourAttributes;
  } else {
    result.attributes = look.monochromeAttributes;
  }
  if (flags & kAttrUnderline) result.attributes |= kStyleUnderline;
  if (flags & kAttrBold) result.attributes |= kStyleBold;
  // Under a shadow the character stays, in the shadow's colours and dimmed; a terminal with
  // no dim attribute keeps the look it had.
  if (flags & kAttrDim) {
    const RoleLook& shadow = kLooks[static_cast<size_t>(Role::Shadow)];
    if (colour_) {
      result.foreground = shadow.foreground;
      result.background = shadow.background;
      result.attributes = shadow.colourAttributes;
    }
    result.attributes |= shadow.monochromeAttributes;
  }
  // On a light background the bright form of a colour fades (bold black, the help panel's
  // title, would be grey on grey): there bold is left out.
  const bool lightBackground = result.background == kWhite || result.background == kCyan ||
                               result.background == kGreen || result.background == kYellow;
  if (colour_ && lightBackground) result.attributes &= static_cast<uint8_t>(~kStyleBold);
  // Bold as the bright colour where there is one (not on the terminal's own colour).
  if (bright_ && (result.attributes & kStyleBold) && result.foreground >= 0 &&
      result.foreground < kBrighter) {
    result.foreground = static_cast<int16_t>(result.foreground + kBrighter);
    result.attributes &= static_cast<uint8_t>(~kStyleBold);
  }
  return result;
}

}  // namespace pm::terminal
