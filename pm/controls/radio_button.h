// radio_button.h: the state of a BS_AUTORADIOBUTTON button, for its class procedure and its
// looks.
#pragma once

#include "pm/controls/control_base.h"

namespace pm::controls {

struct RadioButton : ButtonControl {
  bool checked = false;

  ULONG dialogCode(HWND) const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }
  bool handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) override;
  void paintCells(HWND hwnd, Painter& painter) override;

 protected:
  void activate(HWND hwnd, bool byMouse) override;
  void doubleClick(HWND hwnd, MPARAM mp1, MPARAM mp2, MRESULT& result) override;
};

}  // namespace pm::controls
