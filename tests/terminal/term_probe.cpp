// term_probe.cpp: runs the terminal backend alone for the tests in this folder. It shows a fixed
// screen (box lines, shades, an accented letter, cells holding control characters), writes every
// event it receives as one line to the file named by its argument, and answers a few keys:
// q quits, x exits without shutting the backend down (the exit handler must), t sets a title
// with control characters in it, ! aborts (a crash). A close ends it, unless --linger is given.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pm/backend/backend.h"
#include "pm/pm.h"

namespace {

std::FILE* g_log = nullptr;

void logLine(const std::string& line) {
  std::fprintf(g_log, "%s\n", line.c_str());
  std::fflush(g_log);
}

void put(pm::CellGrid& grid, int column, int row, std::u32string_view text,
         pm::Role role = pm::Role::Window, uint8_t flags = 0) {
  for (char32_t ch : text) {
    if (grid.contains(column, row)) grid.at(column, row) = pm::Cell{ch, role, flags};
    ++column;
  }
}

pm::CellGrid screen(int columns, int rows, const std::string& last) {
  pm::CellGrid grid(columns, rows);
  put(grid, 0, 0, U"┌───┐", pm::Role::BorderActive);
  put(grid, 0, 1, U"│", pm::Role::BorderActive);
  put(grid, 1, 1, U"A", pm::Role::Window, pm::kAttrUnderline);
  put(grid, 2, 1, U"B", pm::Role::TitleActive, pm::kAttrBold);
  put(grid, 3, 1, U" ", pm::Role::Window);
  put(grid, 4, 1, U"│", pm::Role::BorderActive);
  put(grid, 0, 2, U"└───┘", pm::Role::BorderActive);
  put(grid, 8, 1, U"░▒▓ é ═║╔", pm::Role::Static);
  put(grid, 0, 4, U"READY", pm::Role::MenuHighlight);
  put(grid, 0, 3, U"DIM", pm::Role::Window, pm::kAttrDim);  // under a shadow: kept, dimmed
  // Control characters in cells must come out as visible substitutes, never as sequences.
  put(grid, 0, 5,
      U"<\x1b[2J|\x9b"
      U"2J|\x07|\x7f>END",
      pm::Role::Entry);
  std::u32string text;
  for (unsigned char byte : last) text += byte;
  put(grid, 0, 7, text, pm::Role::EntryFocus);
  put(grid, columns - 1, rows - 1, U"Z", pm::Role::Desktop);
  return grid;
}

std::string describe(const pm::InputEvent& event) {
  char line[160];
  switch (event.kind) {
    case pm::InputKind::Key:
      std::snprintf(line, sizeof line, "key vk=%u ch=%u shift=%d ctrl=%d alt=%d",
                    static_cast<unsigned>(event.key.vk), static_cast<unsigned>(event.key.ch),
                    event.key.shift, event.key.ctrl, event.key.alt);
      break;
    case pm::InputKind::Mouse: {
      static const char* const kActions[] = {"down", "up", "move"};
      std::snprintf(line, sizeof line, "mouse %s button=%d at=%d,%d",
                    kActions[static_cast<int>(event.mouse.action)], event.mouse.button,
                    event.mouse.column, event.mouse.row);
      break;
    }
    case pm::InputKind::Resize:
      std::snprintf(line, sizeof line, "resize %dx%d", event.columns, event.rows);
      break;
    case pm::InputKind::Close: std::snprintf(line, sizeof line, "close"); break;
    case pm::InputKind::Redraw: std::snprintf(line, sizeof line, "redraw"); break;
    case pm::InputKind::Paste: {
      std::string text;
      for (char32_t ch : event.text) text += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.';
      std::snprintf(line, sizeof line, "paste %zu %.100s", event.text.size(), text.c_str());
      break;
    }
    case pm::InputKind::WindowGeometry:
    case pm::InputKind::WindowActivated:
    case pm::InputKind::WindowClose:
    case pm::InputKind::WindowMinimized:
    case pm::InputKind::WindowRestored:  // pixel backends only
      std::snprintf(line, sizeof line, "window event");
      break;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: term_probe EVENT-FILE [--linger]\n");
    return 2;
  }
  const bool linger = argc > 2 && std::string(argv[2]) == "--linger";
  g_log = std::fopen(argv[1], "w");
  if (g_log == nullptr) return 2;
  std::string why;
  std::unique_ptr<pm::Backend> backend = pm::createLinkedBackend(why);
  if (!backend) {
    std::fprintf(stderr, "term_probe: %s\n", why.c_str());
    logLine("refused " + why);
    return 1;
  }
  logLine("pid " + std::to_string(getpid()) + " size " + std::to_string(backend->columns()) + "x" +
          std::to_string(backend->rows()));
  std::string last = "no event yet";
  pm::Caret caret{true, 6, 4};
  backend->present(screen(backend->columns(), backend->rows(), last), caret);
  for (;;) {
    pm::InputEvent event;
    if (!backend->waitEvent(event, 1000)) continue;
    last = describe(event);
    logLine(last);
    if (event.kind == pm::InputKind::Close && !linger) break;
    if (event.kind == pm::InputKind::Key && event.key.vk == 0 && !event.key.alt &&
        !event.key.ctrl) {
      if (event.key.ch == U'q') break;
      if (event.key.ch == U'!') std::abort();
      if (event.key.ch == U'x') std::exit(3);
      if (event.key.ch == U't') backend->setTitle("Probe\x1b]0;evil\x07 T\xc3\xa9tle\x9b");
    }
    backend->present(screen(backend->columns(), backend->rows(), last), caret);
  }
  backend->shutdown();
  logLine("ended");
  return 0;
}
