// entry_field.h: the state of a WC_ENTRYFIELD window, for its class procedure and its looks.
// Positions count characters of the text (code page 437 bytes).
#pragma once

#include <algorithm>
#include <string>

#include "pm/controls/control_base.h"
#include "pm/core/text_measure.h"

namespace pm::controls {

struct EntryField : Control {
  static constexpr size_t kDefaultTextLimit = 32;

  std::string text;
  size_t limit = kDefaultTextLimit;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where typing goes
  size_t first = 0;   // the first character shown when the text is wider than the field
  bool changed = false;
  bool readOnly = false;
  bool tracking = false;  // button 1 is down: moving the mouse extends the selection
  size_t selectionStart() const { return std::min(anchor, caret); }
  size_t selectionEnd() const { return std::max(anchor, caret); }
  bool hasSelection() const { return anchor != caret; }

  void create(HWND hwnd) override;
  ULONG dialogCode(HWND) const override { return DLGC_ENTRYFIELD | DLGC_WANTCHARS; }
  bool hasMnemonic(HWND) const override { return false; }
  bool handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) override;
  void paintCells(HWND hwnd, Painter& painter) override;
};

// Where the text goes in pixels, measured in the pixel surface's font: the text area between
// the edges, the characters shown (whole ones only: a figure is never shown in part), the cut
// marks that say more text lies beyond an end, and the caret. Every character is placed at the
// sum of the advances before it, so the look draws them one by one where this says.
struct EntryPixelLayout {
  static constexpr int kEdge = 2;     // the sunken edge of ES_MARGIN
  static constexpr int kPad = 2;      // between the edge (or the window) and the text
  static constexpr int kCutMark = 5;  // room a cut mark takes from the text area
  int left = 0;                       // the text area [left, right), window pixels
  int right = 0;
  int origin = 0;    // x of character `first`
  size_t shown = 0;  // characters shown from `first`
  bool cutLeft = false;
  bool cutRight = false;
  int caretX = 0;
};
// Lays the field out for a window `width` pixels wide; with the focus it first scrolls
// (changes `first`) so that the caret is in view, without it shows the text's beginning.
EntryPixelLayout layoutEntryPixels(HWND hwnd, EntryField& field, const TextMeasure& measure,
                                   int width);

}  // namespace pm::controls
