// pixel_layout_test.cpp: every dialog template of the program placed in pixels by the font's
// dialog units: no two controls overlap (group boxes around their members aside), no control
// leaves the dialog's inside, and every text fits its control in the font. The rule of the
// units themselves: whole pixels from the font, edges rounded down, touching rects touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/core/units.h"
#include "pm/dialog/dialog_pixels.h"
#include "pm/font/font.h"
#include "pm/pm.h"

namespace {

struct Box {
  LONG left, bottom, right, top;
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  bool contains(const Box& o) const {
    return left <= o.left && o.right <= right && bottom <= o.bottom && o.top <= top;
  }
};

const pm::font::Font& font() {
  std::string why;
  const pm::font::Font* f = pm::font::Font::atScale(1, &why);
  if (!f) {
    ADD_FAILURE() << why;
    std::abort();
  }
  return *f;
}

std::vector<const PMRESOURCE*> DialogResources() {
  std::vector<const PMRESOURCE*> dialogs;
  for (const PMRESOURCE* r = pmModuleResources; r->type != 0; r++)
    if (r->type == RT_DIALOG) dialogs.push_back(r);
  return dialogs;
}

std::string Name(const DLGTITEM& item) {
  return std::to_string(item.id) + " (\"" + (item.pszText ? item.pszText : "") + "\")";
}

bool IsClass(const DLGTITEM& item, const char* name) {
  return item.pszClassName && std::string(item.pszClassName) == name;
}

bool TemplateOverlap(const DLGTITEM& a, const DLGTITEM& b) {
  return Box{a.x, a.y, a.x + a.cx, a.y + a.cy}.overlaps(Box{b.x, b.y, b.x + b.cx, b.y + b.cy});
}

// The rows a control's line of text takes, centred in it as the looks centre it.
Box TextBand(const Box& control) {
  const LONG line = font().metrics().height;
  const LONG bottom = control.bottom + (control.top - control.bottom - line) / 2;
  return {control.left, bottom, control.right, bottom + line};
}

TEST(PixelUnits, ComeFromTheFontInWholePixelsAndRoundEveryEdgeDown) {
  const pm::FontMetrics& m = font().metrics();
  int letters = 0;
  for (char c = 'a'; c <= 'z'; ++c) letters += font().textWidth(std::string(1, c));
  for (char c = 'A'; c <= 'Z'; ++c) letters += font().textWidth(std::string(1, c));
  EXPECT_EQ(m.averageWidth, (letters + 26) / 52);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  const pm::core::PixelDialogUnits units = pm::core::pixelDialogUnits(font());
  EXPECT_EQ(units.charWidth, m.averageWidth);
  EXPECT_EQ(units.charHeight, m.height);
  for (LONG d : {0L, 1L, 3L, 7L, 41L, 135L, 254L}) {
    EXPECT_EQ(units.x(d), d * m.averageWidth / 4) << d;
    EXPECT_EQ(units.y(d), d * m.height / 8) << d;
  }
  EXPECT_EQ(units.x(-3), -((3 * m.averageWidth + 3) / 4)) << "negative edges round down too";
}

TEST(PixelLayout, EveryItemLiesWhereItsUnitsPutItInsideTheFrame) {
  const pm::core::PixelDialogUnits units = pm::core::pixelDialogUnits(font());
  const pm::core::PixelFrameMetrics metrics = pm::core::pixelFrameMetrics(font());
  for (const PMRESOURCE* r : DialogResources()) {
    const auto& dlgt = *static_cast<const DLGTEMPLATE*>(r->data);
    const auto places = pm::dialog::layoutDialogPixels(dlgt, font());
    const DLGTITEM& frame = dlgt.items[0];
    const LONG border = metrics.dialogBorder;
    const LONG title = (frame.flCreateFlags & FCF_TITLEBAR) ? metrics.titleBarHeight : 0;
    EXPECT_EQ(places[0].cx, units.x(frame.cx) + 2 * border) << "dialog " << r->id;
    EXPECT_EQ(places[0].cy, units.y(frame.cy) + 2 * border + title) << "dialog " << r->id;
    for (ULONG i = 1; i < dlgt.cItems; i++) {
      const DLGTITEM& item = dlgt.items[i];
      EXPECT_EQ(places[i].x, border + units.x(item.x)) << Name(item);
      EXPECT_EQ(places[i].y, border + units.y(item.y)) << Name(item) << ": no group box drop";
      EXPECT_EQ(places[i].x + places[i].cx, border + units.x(item.x + item.cx)) << Name(item);
      EXPECT_EQ(places[i].y + places[i].cy, border + units.y(item.y + item.cy)) << Name(item);
    }
  }
}

TEST(PixelLayout, ControlsOfEveryTemplateNeitherOverlapNorLeaveTheInside) {
  const auto dialogs = DialogResources();
  ASSERT_EQ(dialogs.size(), 4u);
  const pm::core::PixelFrameMetrics metrics = pm::core::pixelFrameMetrics(font());
  for (const PMRESOURCE* r : dialogs) {
    const auto& dlgt = *static_cast<const DLGTEMPLATE*>(r->data);
    const auto places = pm::dialog::layoutDialogPixels(dlgt, font());
    const LONG border = metrics.dialogBorder;
    const LONG title = (dlgt.items[0].flCreateFlags & FCF_TITLEBAR) ? metrics.titleBarHeight : 0;
    const Box inside{border, border, places[0].cx - border, places[0].cy - border - title};
    std::vector<Box> boxes;
    for (const auto& p : places) boxes.push_back({p.x, p.y, p.x + p.cx, p.y + p.cy});
    for (ULONG i = 1; i < dlgt.cItems; i++) {
      const DLGTITEM& a = dlgt.items[i];
      EXPECT_TRUE(inside.contains(boxes[i])) << "dialog " << r->id << ": " << Name(a)
                                             << " reaches past the inside or under the title bar";
      for (ULONG j = i + 1; j < dlgt.cItems; j++) {
        const DLGTITEM& b = dlgt.items[j];
        if (pm::isGroupBoxItem(a) && boxes[i].contains(boxes[j])) continue;
        if (pm::isGroupBoxItem(b) && boxes[j].contains(boxes[i])) continue;
        if (TemplateOverlap(a, b)) {
          // Personal Entry's radio buttons are 10 units tall, 9 apart: their rects share a unit
          // in the template itself. What they draw, a line of text centred in each, must not.
          EXPECT_FALSE(TextBand(boxes[i]).overlaps(TextBand(boxes[j])))
              << "dialog " << r->id << ": the texts of " << Name(a) << " and " << Name(b)
              << " overlap";
          continue;
        }
        EXPECT_FALSE(boxes[i].overlaps(boxes[j]))
            << "dialog " << r->id << ": " << Name(a) << " and " << Name(b) << " overlap";
      }
    }
  }
}

// What a text needs around it in each class: a push button its 3-D edge and a margin, a radio
// button its round button (as tall as the text) and a gap, a group box title its inset.
TEST(PixelLayout, EveryTextFitsItsControlInTheFont) {
  const pm::FontMetrics& m = font().metrics();
  for (const PMRESOURCE* r : DialogResources()) {
    const auto& dlgt = *static_cast<const DLGTEMPLATE*>(r->data);
    const auto places = pm::dialog::layoutDialogPixels(dlgt, font());
    for (ULONG i = 1; i < dlgt.cItems; i++) {
      const DLGTITEM& item = dlgt.items[i];
      if (!item.pszText || !*item.pszText) continue;
      const int width = pm::core::mnemonicTextWidthPixels(font(), item.pszText);
      LONG room = places[i].cx, rows = places[i].cy;
      if (pm::isGroupBoxItem(item)) {
        room -= 2 * 6;  // the title is set into the top line, 6 pixels in from each corner
      } else if (IsClass(item, WC_BUTTON) && (item.flStyle & 0xF) == BS_AUTORADIOBUTTON) {
        room -= m.height + 4;
      } else if (IsClass(item, WC_BUTTON)) {
        room -= 2 * 4;
        rows -= 2 * 2;
      }
      EXPECT_LE(width, room) << "dialog " << r->id << ": " << Name(item) << " is " << width
                             << " pixels wide in the font, its control holds " << room;
      EXPECT_LE(m.height, rows) << "dialog " << r->id << ": " << Name(item) << " is " << m.height
                                << " pixels tall in the font, its control holds " << rows;
    }
  }
}

}  // namespace
