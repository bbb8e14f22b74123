// control_looks.cpp: the pixel look of the standard controls: static text, group boxes, push
// and radio buttons, entry fields. Each paints its whole rectangle from its state (the class's
// own header), so that a repaint of any part gives the same pixels.
#include <algorithm>

#include "pm/controls/entry_field.h"
#include "pm/controls/push_button.h"
#include "pm/controls/radio_button.h"
#include "pm/controls/static_control.h"
#include "pm/core/pixel_paint_registry.h"
#include "pm/pixel_look/icons.h"
#include "pm/pixel_look/look.h"

namespace pm::look {
namespace {

using controls::hasFocus;
using controls::windowStyle;
using controls::windowText;

void paintStaticText(HWND hwnd, PixelPainter& painter) {
  const ULONG style = windowStyle(hwnd);
  const int w = painter.width(), h = painter.height();
  painter.fillRect(0, 0, w, h, PixelColour::DialogBackground);
  const PixelColour colour =
      WinIsWindowEnabled(hwnd) ? PixelColour::StaticText : PixelColour::DisabledText;
  const int line = painter.metrics().height;
  int top = 0;
  if (style & DT_BOTTOM) top = h - line;
  else if (style & DT_VCENTER) top = (h - line) / 2;
  const Align align = (style & DT_RIGHT)    ? Align::Right
                      : (style & DT_CENTER) ? Align::Centre
                                            : Align::Left;
  alignedText(painter, 0, w, top, windowText(hwnd), align, colour, (style & DT_MNEMONIC) != 0);
}

// A thin etched line round the rectangle, its top at the middle of the title's line, the title
// set into it from a little way in. The inside is left alone: the members paint there.
void paintGroupBox(HWND hwnd, PixelPainter& painter) {
  const int w = painter.width(), h = painter.height();
  const int line = painter.metrics().height;
  const int top = std::min(line / 2, std::max(h - 2, 0));
  const std::string title = windowText(hwnd);
  constexpr int kTitleInset = 6, kTitleGap = 3;
  const int titleWidth = title.empty() ? 0 : painter.textWidth(title) + 2 * kTitleGap;
  const int titleRight = std::min(kTitleInset + titleWidth, w - 2);
  if (w >= 4 && h >= 4) {
    etchedHline(painter, 0, top, title.empty() ? w - 1 : kTitleInset);
    if (titleRight < w - 1) etchedHline(painter, titleRight, top, w - 1 - titleRight);
    etchedHline(painter, 0, h - 2, w - 1);
    etchedVline(painter, 0, top, h - 1 - top);
    etchedVline(painter, w - 2, top, h - 1 - top);
    // The light lines' ends, so the etch closes round the corners.
    painter.hline(0, h - 1, w, PixelColour::EdgeLight);
    painter.vline(w - 1, top, h - top, PixelColour::EdgeLight);
  }
  if (!title.empty()) {
    painter.setClip(kTitleInset, 0, std::max(titleRight - kTitleInset, 0), line);
    painter.fillRect(kTitleInset, 0, titleWidth, line, PixelColour::DialogBackground);
    const PixelColour colour =
        WinIsWindowEnabled(hwnd) ? PixelColour::StaticText : PixelColour::DisabledText;
    painter.text(kTitleInset + kTitleGap, 0, title, colour);
    painter.resetClip();
  }
}

void paintStatic(HWND hwnd, PixelPainter& painter) {
  switch (controls::staticKind(hwnd)) {
    case SS_TEXT: paintStaticText(hwnd, painter); return;
    case SS_GROUPBOX: paintGroupBox(hwnd, painter); return;
    case SS_ICON: paintIconStatic(hwnd, painter); return;
    default: return;  // the other static kinds show nothing
  }
}

// Raised, sunken while button 1 holds it down; the default button has a dark line round it,
// the focused one a dotted rectangle inside.
void paintPushButton(HWND hwnd, const controls::PushButton& button, PixelPainter& painter) {
  const int w = painter.width(), h = painter.height();
  const controls::PushButtonLook look = controls::pushButtonLook(hwnd, button);
  const bool pressed = button.tracking && look != controls::PushButtonLook::Disabled;
  const bool marked = button.isDefault && look != controls::PushButtonLook::Disabled;
  painter.fillRect(0, 0, w, h, PixelColour::ButtonFace);
  int x = 0, y = 0, bw = w, bh = h;
  if (marked) {
    painter.edge(0, 0, w, h, EdgeStyle::Raised, PixelColour::DefaultButtonBorder,
                 PixelColour::DefaultButtonBorder);
    x = y = 1;
    bw -= 2;
    bh -= 2;
  }
  if (pressed) sunkenBevel(painter, x, y, bw, bh);
  else raisedBevel(painter, x, y, bw, bh);
  const int shift = pressed ? 1 : 0;
  const PixelColour colour = look == controls::PushButtonLook::Disabled ? PixelColour::DisabledText
                                                                        : PixelColour::ButtonText;
  const int inner = 3;
  painter.setClip(x + 2, y + 2, std::max(bw - 4, 0), std::max(bh - 4, 0));
  alignedText(painter, x + inner + shift, bw - 2 * inner, centredTextTop(painter, y, bh) + shift,
              windowText(hwnd), Align::Centre, colour, true);
  painter.resetClip();
  if (look == controls::PushButtonLook::Focused)
    painter.dottedRect(x + 4, y + 4, bw - 8, bh - 8, PixelColour::FocusIndicator);
}

void paintRadioButton(HWND hwnd, const controls::RadioButton& radio, PixelPainter& painter) {
  const int w = painter.width(), h = painter.height();
  const bool enabled = WinIsWindowEnabled(hwnd);
  painter.fillRect(0, 0, w, h, PixelColour::DialogBackground);
  const int line = painter.metrics().height;
  const int diameter = std::min({13, h, w});
  const int top = (h - diameter) / 2;
  // The round button: a shaded ring round a light inside, pressed in while held.
  painter.fillDisc(0, top, diameter, PixelColour::EdgeDarker);
  painter.fillDisc(
      1, top + 1, diameter - 2,
      enabled && !radio.tracking ? PixelColour::RadioBackground : PixelColour::ButtonFace);
  if (radio.checked) {
    const int dot = std::max(diameter / 2, 3) | 1;
    painter.fillDisc((diameter - dot) / 2, top + (diameter - dot) / 2, dot,
                     enabled ? PixelColour::RadioDot : PixelColour::DisabledText);
  }
  const std::string text = windowText(hwnd);
  const int textLeft = diameter + 5;
  const int textTop = (h - line) / 2;
  painter.mnemonicText(textLeft, textTop, text,
                       enabled ? PixelColour::StaticText : PixelColour::DisabledText);
  if (enabled && hasFocus(hwnd)) {
    const int textWidth = painter.mnemonicTextWidth(text);
    painter.dottedRect(textLeft - 2, std::max(textTop - 1, 0),
                       std::min(textWidth + 4, w - textLeft + 2), std::min(line + 2, h),
                       PixelColour::FocusIndicator);
  }
}

// A cut mark: a solid triangle pointing the way the hidden text lies, in the room the layout
// kept for it (no character is drawn beneath it), in a colour no text has.
void cutMark(PixelPainter& painter, int x, int top, int line, bool pointsRight) {
  const int mid = top + line / 2;
  for (int i = 0; i < 4; ++i) {
    const int column = pointsRight ? x + 2 + i : x + 5 - i;
    painter.vline(column, mid - (3 - i), 2 * (3 - i) + 1, PixelColour::EntryCutMark);
  }
}

void paintEntryField(HWND hwnd, controls::EntryField& field, PixelPainter& painter) {
  const int w = painter.width(), h = painter.height();
  const bool enabled = WinIsWindowEnabled(hwnd);
  const bool focused = enabled && hasFocus(hwnd);
  const PixelColour background = (!enabled || field.readOnly) ? PixelColour::EntryReadOnlyBackground
                                                              : PixelColour::EntryBackground;
  painter.fillRect(0, 0, w, h, background);
  if (windowStyle(hwnd) & ES_MARGIN) sunkenBevel(painter, 0, 0, w, h);
  const TextMeasure* measure = core::textMeasure();
  if (!measure) return;
  const controls::EntryPixelLayout layout = controls::layoutEntryPixels(hwnd, field, *measure, w);
  const int line = painter.metrics().height;
  const int top = (h - line) / 2;
  const PixelColour text = enabled ? PixelColour::EntryText : PixelColour::DisabledText;
  // Text and selection stay inside the edge.
  const int edge = (windowStyle(hwnd) & ES_MARGIN) ? controls::EntryPixelLayout::kEdge : 0;
  painter.setClip(layout.left, edge, layout.right - layout.left, h - 2 * edge);
  int x = layout.origin;
  for (size_t i = 0; i < layout.shown; ++i) {
    const size_t index = field.first + i;
    const std::string_view ch = std::string_view(field.text).substr(index, 1);
    const int advance = painter.textWidth(ch);
    const bool selected =
        focused && index >= field.selectionStart() && index < field.selectionEnd();
    if (selected) painter.fillRect(x, top, advance, line, PixelColour::SelectionBackground);
    painter.text(x, top, ch, selected ? PixelColour::SelectionText : text);
    x += advance;
  }
  if (layout.cutLeft) cutMark(painter, layout.left, top, line, false);
  if (layout.cutRight)
    cutMark(painter, layout.right - controls::EntryPixelLayout::kCutMark, top, line, true);
  painter.resetClip();
  if (focused) painter.setCaret(layout.caretX, top, line);
}

void paintButtonClass(HWND hwnd, PixelPainter& painter) {
  if (auto* radio = controls::controlOf<controls::RadioButton>(hwnd))
    paintRadioButton(hwnd, *radio, painter);
  else if (auto* button = controls::controlOf<controls::PushButton>(hwnd))
    paintPushButton(hwnd, *button, painter);
}

void paintEntryFieldClass(HWND hwnd, PixelPainter& painter) {
  if (auto* field = controls::controlOf<controls::EntryField>(hwnd))
    paintEntryField(hwnd, *field, painter);
}

const bool registered = [] {
  core::registerPixelPaint(WC_STATIC, paintStatic);
  core::registerPixelPaint(WC_BUTTON, paintButtonClass);
  core::registerPixelPaint(WC_ENTRYFIELD, paintEntryFieldClass);
  return true;
}();

}  // namespace
}  // namespace pm::look
