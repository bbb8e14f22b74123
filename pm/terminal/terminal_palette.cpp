// terminal_palette.cpp: the colour table. A blue desktop, light grey windows and menus, a cyan
// title bar for the active window, green push buttons, cyan entry fields. The focused entry
// field takes the terminal's own colours: typing into it then costs no attribute changes, only
// the characters and the cursor moves.
#include "pm/terminal/terminal_palette.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace pm::terminal {
namespace {

constexpr short kGrey = 8;           // bright black, where the terminal has 16 colours
constexpr short kTerminalOwn = -1;   // the terminal's default colours: colour pair 0

struct RoleLook {
  short foreground;
  short background;
  attr_t colourAttributes;
  attr_t monochromeAttributes;
};

// One row per Role, in its order.
constexpr RoleLook kLooks[] = {
    /* Desktop        */ {COLOR_WHITE, COLOR_BLUE, A_NORMAL, A_NORMAL},
    /* Window         */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Border         */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* BorderActive   */ {COLOR_BLUE, COLOR_WHITE, A_BOLD, A_BOLD},
    /* Title          */ {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_NORMAL},
    /* TitleActive    */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_REVERSE},
    /* Static         */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Button         */ {COLOR_BLACK, COLOR_GREEN, A_NORMAL, A_NORMAL},
    /* ButtonDefault  */ {COLOR_WHITE, COLOR_GREEN, A_BOLD, A_BOLD},
    /* ButtonFocus    */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
    /* Entry          */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_UNDERLINE},
    /* EntryFocus     */ {kTerminalOwn, kTerminalOwn, A_NORMAL, A_REVERSE},
    /* EntrySelection */ {COLOR_BLACK, COLOR_YELLOW, A_NORMAL, A_REVERSE | A_BOLD},
    /* EntryReadOnly  */ {COLOR_BLUE, COLOR_WHITE, A_NORMAL, A_UNDERLINE},
    /* Menu           */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* MenuHighlight  */ {COLOR_WHITE, COLOR_BLACK, A_BOLD, A_REVERSE},
    /* MenuDisabled   */ {kGrey, COLOR_WHITE, A_NORMAL, A_DIM},
    /* Disabled       */ {kGrey, COLOR_WHITE, A_NORMAL, A_DIM},
    /* Shadow         */ {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_DIM},
    /* HelpText       */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* HelpLink       */ {COLOR_BLUE, COLOR_WHITE, A_UNDERLINE, A_UNDERLINE},
    /* HelpLinkFocus  */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
};
static_assert(sizeof kLooks / sizeof kLooks[0] == static_cast<size_t>(Role::Count),
              "one look per Role");

}  // namespace

void Palette::load() {
  colour_ = has_colors() && start_color() == OK && COLORS >= 8 &&
            COLOR_PAIRS > static_cast<int>(Role::Count);
  if (!colour_) return;
  grey_ = COLORS >= 16;
  use_default_colors();  // where it fails, pair 0 is white on black: as readable
  for (int role = 0; role < static_cast<int>(Role::Count); ++role) {
    if (kLooks[role].foreground == kTerminalOwn) continue;
    short foreground = kLooks[role].foreground;
    // Without a grey, disabled text is cyan on grey: faint, still legible.
    if (foreground == kGrey && !grey_) foreground = COLOR_CYAN;
    init_pair(static_cast<short>(role + 1), foreground, kLooks[role].background);
  }
}

CellStyle Palette::style(Role role, uint8_t flags) const {
  const auto index = static_cast<size_t>(role) < static_cast<size_t>(Role::Count)
                         ? static_cast<size_t>(role)
                         : static_cast<size_t>(Role::Window);
  CellStyle result;
  if (colour_) {
    result.attributes = kLooks[index].colourAttributes;
    result.pair = kLooks[index].foreground == kTerminalOwn ? 0 : static_cast<short>(index + 1);
  } else {
    result.attributes = kLooks[index].monochromeAttributes;
  }
  if (flags & kAttrUnderline) result.attributes |= A_UNDERLINE;
  if (flags & kAttrBold) result.attributes |= A_BOLD;
  // Under a shadow the character stays, in the shadow's colours and dimmed; a terminal with
  // no dim attribute (curses drops what it cannot show) keeps the look it had.
  if (flags & kAttrDim) {
    const auto shadow = static_cast<size_t>(Role::Shadow);
    if (colour_) result.pair = static_cast<short>(shadow + 1);
    result.attributes = (colour_ ? kLooks[shadow].colourAttributes : result.attributes) |
                        kLooks[shadow].monochromeAttributes;
  }
  return result;
}

}  // namespace pm::terminal
