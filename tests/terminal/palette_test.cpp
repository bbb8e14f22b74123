// palette_test.cpp: the colour table read as a person reads it. With xterm's and the Linux
// console's default colours, in 16 colours and in 8 where the terminal shows bold as the
// bright colour, every role's text reaches 4.5:1 against its background and every border 3:1
// (WCAG 2's relative luminance and contrast ratio), disabled text aside; and in every mode,
// monochrome too, the focused, default, selected and active looks differ from the plain ones.
#include "pm/terminal/terminal_palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace pm::terminal {
namespace {

struct Rgb {
  int r, g, b;
};

struct Colours {
  const char* name;
  std::array<Rgb, 16> palette;
  Rgb defaultForeground, defaultBackground;
  int colours;  // what the terminal reports: 16, or 8 with bold shown as the bright colour
};

constexpr std::array<Rgb, 16> kXterm = {{{0, 0, 0},
                                         {205, 0, 0},
                                         {0, 205, 0},
                                         {205, 205, 0},
                                         {0, 0, 238},
                                         {205, 0, 205},
                                         {0, 205, 205},
                                         {229, 229, 229},
                                         {127, 127, 127},
                                         {255, 0, 0},
                                         {0, 255, 0},
                                         {255, 255, 0},
                                         {92, 92, 255},
                                         {255, 0, 255},
                                         {0, 255, 255},
                                         {255, 255, 255}}};
constexpr std::array<Rgb, 16> kLinuxConsole = {{{0, 0, 0},
                                                {170, 0, 0},
                                                {0, 170, 0},
                                                {170, 85, 0},
                                                {0, 0, 170},
                                                {170, 0, 170},
                                                {0, 170, 170},
                                                {170, 170, 170},
                                                {85, 85, 85},
                                                {255, 85, 85},
                                                {85, 255, 85},
                                                {255, 255, 85},
                                                {85, 85, 255},
                                                {255, 85, 255},
                                                {85, 255, 255},
                                                {255, 255, 255}}};

const Colours kModes[] = {
    {"xterm, 16 colours", kXterm, {0, 0, 0}, {255, 255, 255}, 16},
    {"Linux console, 16 colours", kLinuxConsole, {170, 170, 170}, {0, 0, 0}, 16},
    {"xterm, 8 colours, bold bright", kXterm, {0, 0, 0}, {255, 255, 255}, 8},
    {"Linux console, 8 colours, bold bright", kLinuxConsole, {170, 170, 170}, {0, 0, 0}, 8},
};

double luminance(const Rgb& colour) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours a cell in this style shows: bold lights the foreground on an 8-colour terminal,
// reverse swaps the two.
void shownColours(const Colours& mode, const CellStyle& style, Rgb& text, Rgb& back) {
  int foreground = style.foreground;
  if (mode.colours == 8 && (style.attributes & kStyleBold) && foreground >= 0 && foreground < 8)
    foreground += 8;
  text = foreground < 0 ? mode.defaultForeground : mode.palette[static_cast<size_t>(foreground)];
  back = style.background < 0 ? mode.defaultBackground
                              : mode.palette[static_cast<size_t>(style.background)];
  if (style.attributes & kStyleReverse) std::swap(text, back);
}

bool exempt(Role role) { return role == Role::Disabled || role == Role::MenuDisabled; }
bool onlyLines(Role role) { return role == Role::Border || role == Role::BorderActive; }

TEST(Palette, EveryRoleReadsAtFourAndAHalfToOneAndEveryBorderAtThree) {
  for (const Colours& mode : kModes) {
    Palette palette;
    palette.load(mode.colours);
    ASSERT_TRUE(palette.colour());
    for (int index = 0; index < static_cast<int>(Role::Count); ++index) {
      const auto role = static_cast<Role>(index);
      if (exempt(role)) continue;
      for (int flags : {0, int{kAttrUnderline}, int{kAttrBold}, int{kAttrDim}}) {
        Rgb text{}, back{};
        shownColours(mode, palette.style(role, static_cast<uint8_t>(flags)), text, back);
        const double needed = onlyLines(role) ? 3.0 : 4.5;
        EXPECT_GE(contrast(text, back), needed)
            << mode.name << ": role " << index << " flags " << flags << " (" << text.r << ","
            << text.g << "," << text.b << " on " << back.r << "," << back.g << "," << back.b << ")";
      }
    }
  }
}

// What tells the focus, the default button, a selection and the active window from the rest.
TEST(Palette, FocusDefaultSelectionAndActiveLookApartInEveryMode) {
  const std::pair<Role, Role> apart[] = {
      {Role::ButtonFocus, Role::Button},        {Role::ButtonDefault, Role::Button},
      {Role::ButtonFocus, Role::ButtonDefault}, {Role::EntryFocus, Role::Entry},
      {Role::EntrySelection, Role::EntryFocus}, {Role::MenuHighlight, Role::Menu},
      {Role::TitleActive, Role::Title},         {Role::BorderActive, Role::Border},
      {Role::HelpLinkFocus, Role::HelpLink},    {Role::HelpLink, Role::HelpText},
      {Role::EntryReadOnly, Role::Static},
  };
  for (int colours : {16, 8, 0}) {
    Palette palette;
    palette.load(colours);
    for (const auto& [one, other] : apart) {
      EXPECT_FALSE(palette.style(one, 0) == palette.style(other, 0))
          << colours << " colours: role " << static_cast<int>(one) << " looks like role "
          << static_cast<int>(other);
    }
  }
}

}  // namespace
}  // namespace pm::terminal
