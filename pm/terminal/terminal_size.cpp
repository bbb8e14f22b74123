// terminal_size.cpp: the cap on the size the window system draws at (see terminal_size.h).
#include "pm/terminal/terminal_size.h"

#include <algorithm>

namespace pm::terminal {

// Memory: a cell costs about 16 bytes (the window system's grid and the frame writer's copy of
// what the terminal shows; curses keeps a screen one column wide). Measured peaks: 34 MB at
// 2000 x 1000, 131 MB at 4095 x 2047. 4194304 cells (4095 x 1024, 2048 x 2047) stay near 70 MB,
// which any machine that runs such a terminal has to spare; every real screen fits below it.
const long kMaxCells = 4194304;

TerminalSize cappedSize(int columns, int rows) {
  TerminalSize size{std::clamp(columns, 1, kMaxColumns), std::clamp(rows, 1, kMaxRows)};
  size.rows = static_cast<int>(std::min<long>(size.rows, kMaxCells / size.columns));
  return size;
}

}  // namespace pm::terminal
