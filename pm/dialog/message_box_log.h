// message_box_log.h: every message box is reported, before its loop runs, to a listener (tests
// keep the list; see tests/support).
#pragma once

#include <functional>
#include <string>

#include "pm/dialog/pm_dialog.h"

namespace pm::dialog {

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  ULONG id = 0;
  ULONG style = 0;
  HWND parent = 0;
  HWND owner = 0;
};

void setMessageBoxListener(std::function<void(const MessageBoxRecord&)> listener);

}  // namespace pm::dialog
