// driver.h: drives the window system without a terminal, for tests. A Driver installs an
// in-memory backend of the given size; steps given to it run one by one whenever the program
// waits for input, so a test scripts keys and clicks and checks the screen in between, then
// calls the code under test (WinDlgBox, a message loop) which runs the script.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pm/backend/backend.h"
#include "pm/core/pm_core.h"

namespace pm::headless {

// A pixel desktop for the headless backend: its size in logical pixels and its HiDPI scale.
struct PixelDesktop {
  int width = 1280;
  int height = 1024;
  int scale = 1;
};

class Driver {
 public:
  // Installs the headless backend; construct before WinInitialize, destroy after WinTerminate.
  explicit Driver(int columns = 80, int rows = 24);
  // The headless backend as a pixel backend: every top-level window composed into a surface
  // of its own (the pixel library installed), the desktop the given size.
  explicit Driver(PixelDesktop desktop);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Input steps, queued; each runs when the program next waits for input.
  Driver& type(std::string_view utf8);  // characters, one key each
  // Characters, or one key count times, all in one step: a paste or keys typed ahead, which
  // the program finds waiting together.
  Driver& paste(std::string_view utf8);
  // A paste the terminal brackets: one Paste event with the text, as a terminal backend gives.
  Driver& bracketedPaste(std::string_view utf8);
  Driver& keys(USHORT vk, int count);
  Driver& key(USHORT vk, bool shift = false, bool ctrl = false, bool alt = false);
  Driver& alt(char letter);                            // Alt+letter
  Driver& ctrl(char letter);                           // Ctrl+letter
  Driver& click(int column, int row, int button = 1);  // down and up; terminal cells, row 0 top
  Driver& doubleClick(int column, int row, int button = 1);
  Driver& mouse(MouseAction action, int column, int row, int button = 1);
  Driver& resize(int columns, int rows);
  // Several resizes in one step, as while a terminal is dragged to its new size.
  Driver& resizes(std::vector<std::pair<int, int>> sizes);
  Driver& closeDesktop();  // as a hang-up would
  // A check (or any code) that runs once every earlier step has been handled and the
  // program waits for input again.
  Driver& then(std::function<void()> step);

  // The screen as last composed: one row, or all rows joined by '\n' (UTF-8).
  std::string row(int row) const;
  std::string screen() const;
  const CellGrid& grid() const;
  Caret caret() const;
  // Finds text on the screen: true and its position (column, row) when found.
  bool find(std::string_view utf8, int* column = nullptr, int* row = nullptr) const;

  // A pixel desktop. Input at a point of the desktop (logical pixels, top-left origin): the
  // driver finds the top-level window there from what the core told it, as a window server.
  Driver& clickAt(int x, int y, int button = 1);
  Driver& mouseAt(MouseAction action, int x, int y, int button = 1);
  // The pixel desktop takes a new size (a monitor changed), as a window server reports it.
  Driver& resizeDesktop(int width, int height);
  // What a window manager would report about a top-level window.
  Driver& windowGeometry(HWND topLevel, int x, int y, int cx, int cy);  // lower-left origin
  Driver& windowActivated(HWND topLevel);
  Driver& windowClose(HWND topLevel);
  // The window manager iconified a frame's window, or showed it again.
  Driver& windowMinimized(HWND topLevel);
  Driver& windowRestored(HWND topLevel);
  bool pixels() const;
  // Every visible top-level window's last surface, bottom to top, put together over the
  // desktop colour: device pixels, width x height times the scale.
  PixelSurface desktopPicture() const;
  // A top-level window's last surface (nullptr when none was presented) and what the core
  // told about it.
  const PixelSurface* surface(HWND topLevel) const;
  const TopLevelInfo* topLevel(HWND topLevel) const;
  std::vector<TopLevelInfo> topLevels() const;  // bottom to top
  // Device pixels handed over by presentSurface in the last frame (the sum of its damage).
  long lastFramePixels() const;

  int beeps() const;
  // How many times the window system presented the screen: one frame per burst of input.
  int frames() const;
  // The cells the last frame marked as changed (what a terminal backend compares and sends).
  int lastFrameCells() const;
  std::string title() const;  // what the backend was last given as the terminal title

  // True when the program waited for input after the last step: the script ran out. The
  // driver then reports it on standard error, posts WM_QUIT so every loop ends, and a test
  // should fail (the fixture in tests/ checks this).
  bool starved() const;
  std::string starvedWhere() const;
  // Every frame is checked against the whole screen composed afresh (unless turned off): the
  // first cell that painting by damage left wrong, described, or "" when there was none.
  std::string paintFault() const;
  void checkPaint(bool on);
  void forgetPaintFault();
  // Steps not yet run.
  size_t pendingSteps() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pm::headless
