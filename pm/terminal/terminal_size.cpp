// terminal_size.cpp: the cap on the size the window system draws at (see terminal_size.h).
#include "pm/terminal/terminal_size.h"

#include <algorithm>

namespace pm::terminal {

// MEASURED_CELLS_COMMENT
const long kMaxCells = 1048576;

TerminalSize cappedSize(int columns, int rows) {
  TerminalSize size{std::clamp(columns, 1, kMaxColumns), std::clamp(rows, 1, kMaxRows)};
  size.rows = static_cast<int>(std::min<long>(size.rows, kMaxCells / size.columns));
  return size;
}

}  // namespace pm::terminal
