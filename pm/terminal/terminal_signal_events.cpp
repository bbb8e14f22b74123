// terminal_signal_events.cpp: what the signal handlers (terminal_signals.cpp) recorded, turned
// into the backend's work and events: a suspend leaves curses mode and stops, a continue
// redraws, a resize takes the terminal's new size, close signals become one Close.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "pm/terminal/terminal_backend.h"
#include "pm/terminal/terminal_signals.h"
#include "pm/terminal/terminal_size.h"

namespace pm::terminal {

void TerminalBackend::reportSizeIfChanged() {
  if (columns_ == reportedColumns_ && rows_ == reportedRows_) return;
  reportedColumns_ = columns_;
  reportedRows_ = rows_;
  forgetScreen();
  InputEvent event;
  event.kind = InputKind::Resize;
  event.columns = columns_;
  event.rows = rows_;
  push(event);
}

// The signal handler wakes the wait through a pipe: the signals are looked at (and the pipe
// drained) only once a poll found it readable, not at every key.
void TerminalBackend::noteSignalWake(const pollfd& wake) {
  if (wake.revents & POLLIN) signalsWaiting_ = true;
}

void TerminalBackend::handleSignals() {
  signalsWaiting_ = false;
  PendingSignals signals = takePendingSignals();
  if (signals.suspend && active_) {
    setCursesModeActive(false);
    leaveProgramModes();  // the shell gets its screen and modes back while we are stopped
    stopProcess();
    enterProgramModes();
    setCursesModeActive(true);
    // What came while we were stopped: at least the SIGCONT.
    const PendingSignals meanwhile = takePendingSignals();
    signals.closeRequests += meanwhile.closeRequests;
    signals.resumed = true;
  } else if (signals.resumed && active_) {
    // Stopped from outside (SIGSTOP) and continued: the shell has had the terminal meanwhile
    // and put its own modes back (echo, lines), so ours are set again, by the same path as
    // after a Ctrl+Z, before the redraw.
    leaveProgramModes();
    enterProgramModes();
  }
  if (signals.resumed) signals.resized = true;  // the size may have changed while we were stopped
  // One Close however many close signals come (a hang-up brings two): the window system
  // keeps to it until the run ends. A program that does not end is still ended by a second
  // Ctrl+C (status 130).
  if (signals.closeRequests > 0 && !closeSent_) {
    closeSent_ = true;
    pushKind(InputKind::Close);
  }
  if (signals.resumed && active_) {
    forgetScreen();
    pushKind(InputKind::Redraw);
  }
  if (signals.resized && active_) {
    winsize size{};
    // A side of 0 is unknown: the one the screen has is kept.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && (size.ws_row > 0 || size.ws_col > 0)) {
      const TerminalSize drawn = cappedSize(size.ws_col > 0 ? size.ws_col : columns_,
                                            size.ws_row > 0 ? size.ws_row : rows_);
      if (drawn.columns != columns_ || drawn.rows != rows_) {
        columns_ = drawn.columns;
        rows_ = drawn.rows;
        keepCursesRows();
      }
    }
    reportSizeIfChanged();
  }
}

// Curses' one-column screen follows the terminal's rows, so that it leaves the cursor on the
// bottom row at the end; it stays untouched, so reading a key never refreshes it.
void TerminalBackend::keepCursesRows() {
  resize_term(rows_, 1);
  wnoutrefresh(stdscr);
}

}  // namespace pm::terminal
