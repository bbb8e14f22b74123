// text_measure.h: measuring text and dialog units in pixels, for the layout code of every layer
// (dialogs, menus, message boxes, help, entry fields). The font lives in a library above the
// core that only pixel executables link (pm/font); it installs its measure here when a pixel
// backend starts. On a cell backend there is none and everything counts characters as before.
#pragma once

#include <string>
#include <string_view>

#include "pm/core/pm_core.h"

namespace pm {

// The font's metrics in logical pixels. height = ascent + descent; averageWidth is the mean
// advance of the 52 letters a-z and A-Z, rounded to the nearest whole pixel.
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int averageWidth = 0;
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual const FontMetrics& metrics() const = 0;
  // Code page 437 text, every byte its glyph ("~" too): its advance in logical pixels.
  virtual int textWidth(std::string_view cp437) const = 0;
  int charWidth(unsigned char cp437) const {
    const char c = static_cast<char>(cp437);
    return textWidth(std::string_view(&c, 1));
  }
};

namespace core {

// The measure of the pixel surface in use, or nullptr when the backend shows cells.
const TextMeasure* textMeasure();
// Installed by the pixel library before WinInitialize (nullptr removes it); it outlives the run.
void installTextMeasure(const TextMeasure* measure);

// True when the backend in use shows pixels (Backend::surfaceKind).
bool pixelSurface();

// A mnemonic text ("~" marks the letter, "~~" is one "~") as it is shown, without its marks,
// and the index of the marked letter in it (-1 when none); and its width in the font.
std::string mnemonicShownText(std::string_view text, int* marked = nullptr);
int mnemonicTextWidthPixels(const TextMeasure& measure, std::string_view text);

// Dialog units in pixels, from the font as PM takes them from the system font: 4 horizontal
// units are the average character width, 8 vertical ones the height. An edge at d units lies
// at floor(d * width / 4) pixels (floor(d * height / 8)): one integer rule for every edge, so
// template rectangles that touch stay touching.
struct PixelDialogUnits {
  int charWidth = 8;
  int charHeight = 16;
  LONG x(LONG du) const { return floorDivide(du * charWidth, 4); }
  LONG y(LONG du) const { return floorDivide(du * charHeight, 8); }
  static LONG floorDivide(LONG a, LONG b) {
    const LONG q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
  }
};
PixelDialogUnits pixelDialogUnits(const TextMeasure& measure);

// The pixel look's frame parts, in logical pixels; the frame lays its title bar, menu and
// client out by them and the look paints within them. A template's size is the dialog's
// inside; these go around it.
struct PixelFrameMetrics {
  int dialogBorder =
      3;  // FS_DLGBORDER / FCF_DLGBORDER: a raised edge two pixels wide and a face line
  int sizeBorder = 4;  // FS_SIZEBORDER / FCF_SIZEBORDER
  int thinBorder = 1;  // FS_BORDER / FCF_BORDER
  int titleBarHeight = 0;
  int menuBarHeight = 0;   // the action bar
  int menuItemHeight = 0;  // a pull-down's item row
};
PixelFrameMetrics pixelFrameMetrics(const TextMeasure& measure);

// The border a frame of these styles and creation flags has, in logical pixels (0 without one).
int pixelFrameBorder(ULONG frameStyle, ULONG createFlags, const PixelFrameMetrics& metrics);

}  // namespace core
}  // namespace pm
