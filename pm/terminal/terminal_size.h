// terminal_size.h: the size the window system draws at: the terminal's own, capped where the
// window system's coordinates, curses or memory would give out. A larger terminal shows the
// capped screen in its top left corner.
#pragma once

namespace pm::terminal {

// Desktop coordinates are 16-bit signed pixels (WM_SIZE, mouse messages): 4095 columns of 8
// pixels and 2047 rows of 16 stay below 32768, and curses (whose sizes are shorts, and which
// crashed in its update from 32768 rows or 65534 columns on) is far from its limit. The cells
// cap is memory: see kMaxCells in terminal_size.cpp.
inline constexpr int kMaxColumns = 4095;
inline constexpr int kMaxRows = 2047;
extern const long kMaxCells;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size to draw at for a terminal of the given size (each at least 1); beyond the cells
// cap the rows are cut, so that a wide terminal keeps its width.
TerminalSize cappedSize(int columns, int rows);

}  // namespace pm::terminal
