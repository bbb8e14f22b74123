// message_log.h: the one recorder of the messages a test's window procedures saw, in order,
// with their names for comparing with an expected sequence and for failure messages.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "pm/core/message_names.h"
#include "pm/pm.h"

namespace pm::testing {

// One message as a window procedure saw it; hwnd stays 0 where a recorder does not care which
// window it reached.
struct SeenMessage {
  ULONG msg = 0;
  ULONG mp1 = 0;
  ULONG mp2 = 0;
  HWND hwnd = 0;
  bool operator==(const SeenMessage&) const = default;
};
using MessageLog = std::vector<SeenMessage>;

inline void record(MessageLog& log, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  log.push_back({msg, LONGFROMMP(mp1), LONGFROMMP(mp2), hwnd});
}

// The names of the messages in log; only those to hwnd unless hwnd is 0.
inline std::vector<std::string> messageNames(const MessageLog& log, HWND hwnd = 0) {
  std::vector<std::string> names;
  for (const SeenMessage& seen : log)
    if (!hwnd || seen.hwnd == hwnd) names.push_back(pm::messageName(seen.msg));
  return names;
}

// The low 16 bits of mp1 (a command, a control's id) of every msg in log, in order.
inline std::vector<USHORT> firstWordsOf(const MessageLog& log, ULONG msg) {
  std::vector<USHORT> words;
  for (const SeenMessage& seen : log)
    if (seen.msg == msg) words.push_back(static_cast<USHORT>(seen.mp1 & 0xFFFF));
  return words;
}

// "WM_COMMAND(mp1 0x1, mp2 0x1) to 0x10003", for failure messages.
inline std::string describe(const SeenMessage& seen) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "(mp1 0x%lx, mp2 0x%lx)",
                static_cast<unsigned long>(seen.mp1), static_cast<unsigned long>(seen.mp2));
  std::string text = pm::messageName(seen.msg) + numbers;
  if (seen.hwnd) {
    std::snprintf(numbers, sizeof numbers, " to 0x%lx", static_cast<unsigned long>(seen.hwnd));
    text += numbers;
  }
  return text;
}
inline std::string describe(const MessageLog& log) {
  std::string text;
  for (const SeenMessage& seen : log) text += (text.empty() ? "" : ", ") + describe(seen);
  return text.empty() ? "(no messages)" : text;
}
// How GoogleTest prints a message in a failed comparison.
inline void PrintTo(const SeenMessage& seen, std::ostream* out) { *out << describe(seen); }

}  // namespace pm::testing
