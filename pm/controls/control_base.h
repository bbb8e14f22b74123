// control_base.h: the base every standard control class is built on. A class is a struct of
// its state deriving from Control (or ButtonControl): its dialog code, its own messages (its
// keys, BM_*, EM_*) and its cell look. Its pixel look lives in the pixel look library, which
// reaches the state through the class's own header and controlOf. controlProc<C> is the whole
// window procedure: the state made at WM_CREATE and freed at WM_DESTROY, WM_PAINT,
// WM_QUERYDLGCODE and WM_MATCHMNEMONIC answered, the rest to the class, then to
// defaultControlProc.
#pragma once

#include <memory>

#include "pm/controls/control_support.h"

namespace pm::controls {

class Control {
 public:
  virtual ~Control() = default;
  // WM_CREATE, once the state is made: the class reads its style or creation text here.
  virtual void create(HWND) {}
  // WM_QUERYDLGCODE: what the dialog keyboard must know of the control.
  virtual ULONG dialogCode(HWND hwnd) const = 0;
  // WM_MATCHMNEMONIC: whether the window text's "~" letter is a mnemonic (an entry field's
  // text is data, a label's only with DT_MNEMONIC).
  virtual bool hasMnemonic(HWND) const { return true; }
  // The class's own messages: true when it answered one, with the answer in result.
  virtual bool handle(HWND, ULONG, MPARAM, MPARAM, MRESULT&) { return false; }
  // The cell look: paints the whole control with its painter (WinBeginPaint's).
  virtual void paintCells(HWND hwnd, Painter& painter) = 0;
};

// A button the user presses or selects: by a click (button 1 down and up inside), Space or
// BM_CLICK. It keeps whether button 1 is held down on it (BM_QUERYHILITE; the pressed look).
class ButtonControl : public Control {
 public:
  bool tracking = false;  // button 1 went down inside and has not come up yet

  bool handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) override;

 protected:
  // The user's press or selection.
  virtual void activate(HWND hwnd, bool byMouse) = 0;
  // Button 1's double click: by default a press going down, as the first click was.
  virtual void doubleClick(HWND hwnd, MPARAM mp1, MPARAM mp2, MRESULT& result);
};

// The state of a control of class C, nullptr when hwnd is no such control (or not yet made).
Control* controlBehind(HWND hwnd);
template <typename C>
C* controlOf(HWND hwnd) {
  return dynamic_cast<C*>(controlBehind(hwnd));
}

MRESULT createControl(HWND hwnd, std::unique_ptr<Control> control);
MRESULT dispatchControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

template <typename C>
MRESULT controlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return createControl(hwnd, std::make_unique<C>());
  return dispatchControl(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
