// static_control.h: the WC_STATIC class (SS_TEXT labels, SS_GROUPBOX boxes; the other static
// kinds show nothing). The kinds differ only in how they paint: none takes the focus, and only
// a text with DT_MNEMONIC has a mnemonic.
#pragma once

#include "pm/controls/control_base.h"

namespace pm::controls {

// The cell looks of the two kinds (static_text.cpp, group_box.cpp).
void paintStaticText(HWND hwnd, Painter& painter);
void paintGroupBox(HWND hwnd, Painter& painter);

inline ULONG staticKind(HWND hwnd) { return windowStyle(hwnd) & kKindMask; }

struct StaticControl : Control {
  ULONG dialogCode(HWND) const override { return DLGC_STATIC; }
  bool hasMnemonic(HWND hwnd) const override {
    return staticKind(hwnd) == SS_TEXT && (windowStyle(hwnd) & DT_MNEMONIC);
  }
  void paintCells(HWND hwnd, Painter& painter) override {
    if (staticKind(hwnd) == SS_TEXT) paintStaticText(hwnd, painter);
    else if (staticKind(hwnd) == SS_GROUPBOX) paintGroupBox(hwnd, painter);
  }
};

}  // namespace pm::controls
