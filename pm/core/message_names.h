// message_names.h: readable names of the window messages, for test failures and the trace.
#pragma once

#include <cstdio>
#include <string>

#include "pm/core/pm_core.h"

namespace pm {

// "WM_CHAR", "BM_CLICK", ...; "WM_USER+5" or "0x1234" for the rest.
std::string messageName(ULONG msg);

// Writes every message sent, posted and dispatched to file (nullptr stops). For tests.
void setMessageTrace(std::FILE* file);

namespace core {
void traceMessage(const char* how, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
}

}  // namespace pm
