// floor_box.cpp: the floor the bench measures the window system against: a plain ncurses
// program that draws one box with a few lines of text in the middle of the screen, draws it again
// on every resize, and ends on Enter or Esc. Nothing of Nurvo is linked; built by `make bench`.
#include <clocale>
#include <cstring>

#define NCURSES_NOMACROS 1
#include <curses.h>

namespace {

const char* const kLines[] = {"Nurvo",
                              "Take-home pay for hourly work",
                              "Version 1.0 - 21 December 2026",
                              "(C) 2026 Nurvo Developers",
                              "All rights reserved.",
                              "Contact: nurvo@example.org"};
constexpr int kLineCount = sizeof kLines / sizeof kLines[0];
constexpr int kBoxColumns = 51;
constexpr int kBoxRows = kLineCount + 4;

void drawBox() {
  erase();
  const int top = (LINES - kBoxRows) / 2 > 0 ? (LINES - kBoxRows) / 2 : 0;
  const int left = (COLS - kBoxColumns) / 2 > 0 ? (COLS - kBoxColumns) / 2 : 0;
  attron(COLOR_PAIR(1));
  for (int row = 0; row < kBoxRows; ++row) mvhline(top + row, left, ' ', kBoxColumns);
  mvaddch(top, left, ACS_ULCORNER);
  mvhline(top, left + 1, ACS_HLINE, kBoxColumns - 2);
  mvaddch(top, left + kBoxColumns - 1, ACS_URCORNER);
  mvvline(top + 1, left, ACS_VLINE, kBoxRows - 2);
  mvvline(top + 1, left + kBoxColumns - 1, ACS_VLINE, kBoxRows - 2);
  mvaddch(top + kBoxRows - 1, left, ACS_LLCORNER);
  mvhline(top + kBoxRows - 1, left + 1, ACS_HLINE, kBoxColumns - 2);
  mvaddch(top + kBoxRows - 1, left + kBoxColumns - 1, ACS_LRCORNER);
  for (int line = 0; line < kLineCount; ++line) {
    const int width = static_cast<int>(std::strlen(kLines[line]));
    mvaddstr(top + 1 + line, left + (kBoxColumns - width) / 2, kLines[line]);
  }
  attroff(COLOR_PAIR(1));
  attron(COLOR_PAIR(2) | A_BOLD);
  mvaddstr(top + kBoxRows - 2, left + (kBoxColumns - 4) / 2, " OK ");
  attroff(COLOR_PAIR(2) | A_BOLD);
  refresh();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    init_pair(1, COLOR_BLACK, COLOR_WHITE);
    init_pair(2, COLOR_WHITE, COLOR_GREEN);
    bkgdset(COLOR_PAIR(3));
    init_pair(3, COLOR_WHITE, COLOR_BLUE);
  }
  drawBox();
  for (;;) {
    const int key = getch();
    if (key == KEY_RESIZE) {
      drawBox();
    } else if (key == '\r' || key == '\n' || key == KEY_ENTER || key == 27 || key == ERR) {
      break;
    }
  }
  endwin();
  return 0;
}
