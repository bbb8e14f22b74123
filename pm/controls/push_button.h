// push_button.h: the state of a BS_PUSHBUTTON button, for its class procedure and its looks.
#pragma once

#include "pm/controls/control_base.h"

namespace pm::controls {

struct PushButton : ButtonControl {
  bool isDefault = false;  // the dialog's default button now (BM_SETDEFAULT)

  void create(HWND hwnd) override;
  ULONG dialogCode(HWND hwnd) const override;
  bool handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) override;
  void paintCells(HWND hwnd, Painter& painter) override;

 protected:
  void activate(HWND hwnd, bool byMouse) override;
};

// How a push button shows, in either look: the order decides (disabled before focus).
enum class PushButtonLook : uint8_t { Normal, Default, Focused, Disabled };
PushButtonLook pushButtonLook(HWND hwnd, const PushButton& button);

}  // namespace pm::controls
