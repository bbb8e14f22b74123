// private_modes.cpp: the bytes that ask, set and put back the program's private modes.
#include "pm/terminal/private_modes.h"

namespace pm::terminal {
namespace {

std::string privateMode(int number, char final) {
  return "\033[?" + std::to_string(number) + final;
}

}  // namespace

std::string PrivateModes::queryBytes(bool terminalAnswers) const {
  std::string bytes;
  if (!terminalAnswers) return bytes;
  for (const Mode& mode : modes_) bytes += "\033[?" + std::to_string(mode.number) + "$p";
  return bytes;
}

std::string PrivateModes::setBytes() const {
  std::string bytes;
  for (const Mode& mode : modes_) bytes += privateMode(mode.number, 'h');
  return bytes;
}

std::string PrivateModes::restoreBytes() const {
  std::string bytes;
  for (const Mode& mode : modes_) bytes += privateMode(mode.number, mode.wasSet ? 'h' : 'l');
  return bytes;
}

bool PrivateModes::noteReport(int number, int state) {
  for (Mode& mode : modes_) {
    if (mode.number != number) continue;
    const bool wasSet = state == 1 || state == 3;
    if (wasSet == mode.wasSet) return false;
    mode.wasSet = wasSet;
    return true;
  }
  return false;
}

}  // namespace pm::terminal
