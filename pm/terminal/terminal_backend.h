// terminal_backend.h: the backend on a real terminal, private to pm/terminal. One class whose
// work is kept in one file per concern: the wait for events and the Backend calls
// (terminal_backend.cpp), the terminal's modes and their end (terminal_modes.cpp), reading
// keys, mouse reports and pastes (terminal_input.cpp), what the signals bring
// (terminal_signal_events.cpp) and the start (terminal_start.cpp).
#pragma once

#include <poll.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "pm/backend/backend.h"
#include "pm/terminal/frame_writer.h"
#include "pm/terminal/key_decoder.h"
#include "pm/terminal/private_modes.h"
#include "pm/terminal/terminal_info.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace pm::terminal {

uint64_t nowMs();
void writeAll(int fd, const std::string& bytes);

class TerminalBackend final : public Backend {
 public:
  // Puts the terminal into the program's modes (terminal_modes.cpp).
  TerminalBackend(SCREEN* screen, bool utf8, TerminalInfo info, int columns, int rows);
  ~TerminalBackend() override { shutdown(); }

  int columns() const override { return active_ ? columns_ : reportedColumns_; }
  int rows() const override { return active_ ? rows_ : reportedRows_; }
  void present(const CellGrid& grid, const Caret& caret) override;
  bool inputPending() override;
  // The whole screen goes out again at the next present.
  void forgetScreen() override { writer_.forget(); }
  bool waitEvent(InputEvent& event, int timeoutMs) override;
  void beep() override;
  void setTitle(std::string_view title) override;
  void shutdown() override;  // terminal_modes.cpp

 private:
  // terminal_modes.cpp
  void leaveFrames();
  // Into the program's modes (curses' and ours) and out again; the suspend, the continue and
  // the end go through these.
  void enterProgramModes();
  void leaveProgramModes();
  // The bytes the emergency reset writes: the description's and our private modes' restore.
  void armEmergencyReset();

  // terminal_backend.cpp
  void push(InputEvent event);
  void pushKey(const KeyInput& key);
  void pushKind(InputKind kind);
  void terminalGone();

  // terminal_signal_events.cpp
  void reportSizeIfChanged();
  void noteSignalWake(const pollfd& wake);
  void handleSignals();
  void keepCursesRows();

  // terminal_input.cpp
  bool readInput(bool readable);
  bool readBytes();
  void takeDecoded();

  SCREEN* screen_;
  bool utf8_;
  TerminalInfo info_;
  bool active_ = false;  // in curses mode
  bool inputGone_ = false;
  bool inputReady_ = false;     // the last wait ended because the terminal had input
  bool drained_ = false;        // since the last wait, a read has emptied the terminal
  bool signalsWaiting_ = true;  // the signal pipe was readable (or not yet looked at)
  bool closeSent_ = false;
  int columns_;  // the terminal's size
  int rows_;
  int reportedColumns_ = 0;
  int reportedRows_ = 0;
  FrameWriter writer_;
  std::string output_;       // one frame's bytes, kept to reuse its room
  std::string titleOutput_;  // title bytes for the next frame
  KeyDecoder decoder_;
  bool decoderLoaded_ = false;
  std::deque<InputEvent> decoded_;
  PrivateModes modes_;
  std::deque<InputEvent> pending_;
};

// The running backend, for the exit handler (terminal_start.cpp).
extern TerminalBackend* g_live;

}  // namespace pm::terminal
