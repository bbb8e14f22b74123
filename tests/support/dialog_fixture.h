// dialog_fixture.h: a control's behaviour inside a dialog, for any test on the headless
// backend. TestDialog opens a template of the test's own pmModuleResources modally, with a
// dialog procedure that hands every message to the test's hook (a recorder, say), runs the
// test's init on WM_INITDLG (any callable: it may capture the test's state) and leaves the
// rest to WinDefDlgProc; while it is open, the readers name its items by id.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "pm/pm.h"

namespace pm::testing {

class TestDialog {
 public:
  using Init = std::function<void(HWND dialog)>;
  using Hook = std::function<void(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)>;

  explicit TestDialog(Hook hook = {}) : hook_(std::move(hook)) {}

  // WinDlgBox of template id, owned by owner; init runs on WM_INITDLG, its handle already
  // known (handle()). Returns what WinDlgBox returns.
  ULONG open(ULONG id, HWND owner, Init init = {}) {
    init_ = std::move(init);
    handle_ = NULLHANDLE;
    TestDialog* outer = open_;
    open_ = this;
    const ULONG result = WinDlgBox(HWND_DESKTOP, owner, procedure, NULLHANDLE, id, nullptr);
    open_ = outer;
    return result;
  }

  HWND handle() const { return handle_; }
  HWND item(USHORT id) const { return WinWindowFromID(handle_, id); }
  std::string itemText(USHORT id) const {
    char buffer[256] = {};
    WinQueryDlgItemText(handle_, id, sizeof buffer, buffer);
    return buffer;
  }
  // An entry field's selection: (first, past the last) character.
  std::pair<int, int> selection(USHORT id) const {
    const ULONG sel = LONGFROMMR(WinSendDlgItemMsg(handle_, id, EM_QUERYSEL, MPVOID, MPVOID));
    return {static_cast<int>(sel & 0xFFFF), static_cast<int>(sel >> 16)};
  }
  bool checked(USHORT id) const {
    return LONGFROMMR(WinSendDlgItemMsg(handle_, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
  }

 private:
  static MRESULT EXPENTRY procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    TestDialog* self = open_;
    if (self && msg == WM_INITDLG) self->handle_ = hwnd;
    if (self && self->hook_) self->hook_(hwnd, msg, mp1, mp2);
    if (msg == WM_INITDLG) {
      if (self && self->init_) self->init_(hwnd);
      return MRFROMLONG(FALSE);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }

  inline static TestDialog* open_ = nullptr;  // the one test dialog open now
  Hook hook_;
  Init init_;
  HWND handle_ = NULLHANDLE;
};

}  // namespace pm::testing
