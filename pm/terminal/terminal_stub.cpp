// terminal_stub.cpp: placeholder until the terminal backend lands.
#include "pm/backend/backend.h"

namespace pm {
std::unique_ptr<Backend> createTerminalBackend(std::string& why) {
  why = "the terminal backend is not built yet";
  return nullptr;
}
}  // namespace pm
