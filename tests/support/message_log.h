// message_log.h: the messages a test's window procedure saw, in order, and their names (all, or
// one window's) for comparing with an expected sequence.
#pragma once

#include <string>
#include <vector>

#include "pm/core/message_names.h"
#include "pm/pm.h"

namespace pm::testing {

struct SeenMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// The names of the messages in log; only those to hwnd unless hwnd is 0.
inline std::vector<std::string> messageNames(const std::vector<SeenMessage>& log, HWND hwnd = 0) {
  std::vector<std::string> names;
  for (const SeenMessage& seen : log)
    if (!hwnd || seen.hwnd == hwnd) names.push_back(pm::messageName(seen.msg));
  return names;
}

}  // namespace pm::testing
