// entry_field.h: the state of a WC_ENTRYFIELD window, for its class procedure and its looks.
// Positions count characters of the text (code page 437 bytes).
#pragma once

#include <algorithm>
#include <string>

#include "pm/controls/control_base.h"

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

}  // namespace pm::controls
