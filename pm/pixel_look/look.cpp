// look.cpp: the bevels and text placement the pixel look's painters share.
#include "pm/pixel_look/look.h"

namespace pm::look {

void raisedBevel(PixelPainter& painter, int x, int y, int w, int h) {
  painter.edge(x, y, w, h, EdgeStyle::Raised, PixelColour::EdgeLight, PixelColour::EdgeDarker);
  painter.edge(x + 1, y + 1, w - 2, h - 2, EdgeStyle::Raised, PixelColour::ButtonFace,
               PixelColour::EdgeDark);
}

void sunkenBevel(PixelPainter& painter, int x, int y, int w, int h) {
  painter.edge(x, y, w, h, EdgeStyle::Sunken, PixelColour::EdgeLight, PixelColour::EdgeDark);
  painter.edge(x + 1, y + 1, w - 2, h - 2, EdgeStyle::Sunken, PixelColour::ButtonFace,
               PixelColour::EdgeDarker);
}

void etchedHline(PixelPainter& painter, int x, int y, int w) {
  painter.hline(x, y, w, PixelColour::EdgeDark);
  painter.hline(x, y + 1, w, PixelColour::EdgeLight);
}

void etchedVline(PixelPainter& painter, int x, int y, int h) {
  painter.vline(x, y, h, PixelColour::EdgeDark);
  painter.vline(x + 1, y, h, PixelColour::EdgeLight);
}

int centredTextTop(const PixelPainter& painter, int y, int h) {
  return y + (h - painter.metrics().height) / 2;
}

int alignedText(PixelPainter& painter, int x, int w, int top, std::string_view text, Align align,
                PixelColour colour, bool mnemonic) {
  const int width = mnemonic ? painter.mnemonicTextWidth(text) : painter.textWidth(text);
  int left = x;
  if (width < w) {
    if (align == Align::Centre) left = x + (w - width) / 2;
    else if (align == Align::Right) left = x + w - width;
  }
  if (mnemonic) painter.mnemonicText(left, top, text, colour);
  else painter.text(left, top, text, colour);
  return left;
}

}  // namespace pm::look
