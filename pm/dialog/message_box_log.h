// message_box_log.h: every message box is reported, before its loop runs, to a listener (the
// headless driver keeps the list for tests).
#pragma once

#include <functional>

#include "pm/headless/driver.h"

namespace pm::dialog {

void setMessageBoxListener(std::function<void(const headless::MessageBoxRecord&)> listener);

}  // namespace pm::dialog
