// message_box_log.h: every WinMessageBox shown while a MessageBoxLog lives, in order. The
// fixtures keep one, so a test reads the boxes its script met.
#pragma once

#include <vector>

#include "pm/dialog/message_box_log.h"

namespace pm::testing {

class MessageBoxLog {
 public:
  MessageBoxLog() {
    pm::dialog::setMessageBoxListener(
        [this](const pm::dialog::MessageBoxRecord& record) { boxes_.push_back(record); });
  }
  ~MessageBoxLog() { pm::dialog::setMessageBoxListener(nullptr); }
  MessageBoxLog(const MessageBoxLog&) = delete;
  MessageBoxLog& operator=(const MessageBoxLog&) = delete;

  const std::vector<pm::dialog::MessageBoxRecord>& boxes() const { return boxes_; }

 private:
  std::vector<pm::dialog::MessageBoxRecord> boxes_;
};

}  // namespace pm::testing
