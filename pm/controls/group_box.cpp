// group_box.cpp: the SS_GROUPBOX static control: a box of lines around its rectangle with its
// title in the top line, never focused. The inside is left alone, and a cell of the frame that
// a visible sibling covers is not drawn: in a terminal the members often sit on the box's rows,
// and they must show whichever of the two is painted first. Where members share the top or
// bottom line, the line between them is left out too, so the row reads as a row of controls.
#include <vector>

#include "pm/controls/static_control.h"

namespace pm::controls {
namespace {

// Which of the box's cells a visible sibling covers, row by row from the top.
class CoveredCells {
 public:
  CoveredCells(HWND box, int columns, int rows)
      : box_(core::windowCells(box)), covered_(static_cast<size_t>(columns) * rows, false) {
    box_.width = columns;
    box_.height = rows;
    HWND parent = WinQueryWindow(box, QW_PARENT);
    for (HWND sibling = WinQueryWindow(parent, QW_TOP); sibling != NULLHANDLE;
         sibling = WinQueryWindow(sibling, QW_NEXT)) {
      // Another group box draws its own lines; only controls take cells from this one.
      if (sibling == box || !WinIsWindowVisible(sibling) || isGroupBox(sibling)) continue;
      mark(core::windowCells(sibling));
    }
    bridgeLine(0);
    if (rows > 1) bridgeLine(rows - 1);
  }
  bool operator()(int column, int row) const {
    return covered_[static_cast<size_t>(row) * box_.width + column];
  }

 private:
  void mark(const core::CellRect& other) {
    for (int row = 0; row < box_.height; ++row)
      for (int column = 0; column < box_.width; ++column)
        if (other.contains(box_.column + column, box_.row + row))
          covered_[static_cast<size_t>(row) * box_.width + column] = true;
  }
  // Covers the line between the first and the last member on a top or bottom line cell.
  void bridgeLine(int row) {
    int first = -1, last = -1;
    for (int column = 1; column < box_.width - 1; ++column)
      if ((*this)(column, row)) {
        if (first < 0) first = column;
        last = column;
      }
    for (int column = first + 1; first >= 0 && column < last; ++column)
      covered_[static_cast<size_t>(row) * box_.width + column] = true;
  }
  static bool isGroupBox(HWND hwnd) {
    return core::classNameOf(hwnd) == WC_STATIC && (windowStyle(hwnd) & kKindMask) == SS_GROUPBOX;
  }
  core::CellRect box_;
  std::vector<bool> covered_;
};

}  // namespace

void paintGroupBox(HWND hwnd, Painter& painter) {
  int width = painter.width();
  int height = painter.height();
  Role role = WinIsWindowEnabled(hwnd) ? Role::Static : Role::Disabled;
  CoveredCells covered(hwnd, width, height);
  auto put = [&](int column, int row, char32_t ch) {
    if (!covered(column, row)) painter.put(column, row, ch, role);
  };
  if (width >= 2 && height >= 2) {
    // Box-drawing lines of code page 437: the painter turns them into the terminal's own.
    const char32_t horizontal = cp437ToUnicode(0xC4), vertical = cp437ToUnicode(0xB3);
    for (int column = 1; column < width - 1; ++column) {
      put(column, 0, horizontal);
      put(column, height - 1, horizontal);
    }
    for (int row = 1; row < height - 1; ++row) {
      put(0, row, vertical);
      put(width - 1, row, vertical);
    }
    put(0, 0, cp437ToUnicode(0xDA));
    put(width - 1, 0, cp437ToUnicode(0xBF));
    put(0, height - 1, cp437ToUnicode(0xC0));
    put(width - 1, height - 1, cp437ToUnicode(0xD9));
  }
  // The title, set off by a blank on each side, from the second column of the top line.
  std::string title = windowText(hwnd);
  if (!title.empty() && width >= 3) {
    std::string shown = " " + title + " ";
    int room = width - 2;
    if (static_cast<int>(shown.size()) > room) shown.resize(static_cast<size_t>(room));
    for (int i = 0; i < static_cast<int>(shown.size()); ++i)
      put(1 + i, 0, cp437ToUnicode(static_cast<unsigned char>(shown[static_cast<size_t>(i)])));
  }
}

}  // namespace pm::controls
