// terminal_backend.cpp: the backend's calls from the window system: frames out, and the wait
// for the next event over the terminal and the signal pipe. Wide-character ncurses sets the
// terminal's modes up (terminal_modes.cpp); the input is read in bulk and decoded by our own
// decoder (terminal_input.cpp); the frames are written by the frame writer, which sends only the
// cells that changed. The terminal is always given back as it was found (normal exit, close
// signals, crash signals, suspend).
#include "pm/terminal/terminal_backend.h"

#include <poll.h>
#include <unistd.h>

#include <ctime>

#include "pm/terminal/glyph_filter.h"
#include "pm/terminal/terminal_signals.h"

namespace pm::terminal {

uint64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// One write a frame, with a title set since the last one.
void TerminalBackend::present(const CellGrid& grid, const Caret& caret) {
  if (!active_) return;
  output_.clear();
  output_.swap(titleOutput_);
  writer_.frame(grid, columns_, rows_, caret, output_);
  writeAll(STDOUT_FILENO, output_);
}

bool TerminalBackend::inputPending() {
  if (!pending_.empty()) return true;
  if (!active_ || inputGone_) return false;
  // What is waiting is read now, so that the answer is an event and not just bytes or a
  // signal: a resize to the same size, or bytes that make no key, must not keep the frame
  // from being drawn before the wait. A signal (a resize, a close) is seen from the
  // handler's counters, keys already typed by one poll of the terminal.
  if (signalsPending()) handleSignals();
  // A read that took less than it could hold has just emptied the terminal: what waits is
  // known without asking it again (a key typed in the microseconds since only means one more
  // frame). So a typed key costs a read, a write and the wait's poll.
  if (drained_) return !pending_.empty();
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) readInput(true);
  return !pending_.empty();
}

bool TerminalBackend::waitEvent(InputEvent& event, int timeoutMs) {
  const uint64_t deadline = nowMs() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // The counters too: a signal that interrupted the poll (EINTR) may not have been seen
    // through the pipe yet, and a close must be handed on before the emergency exit below.
    if (signalsWaiting_ || signalsPending()) handleSignals();
    // Bytes that make no key (a lone UTF-8 lead byte) bring nothing: only the terminal's end
    // of file or an error means it is gone (readInput tells).
    if (pending_.empty() && active_) readInput(inputReady_);
    // A terminal that is gone gives nothing more: a program still waiting once its close was
    // handled is asked again at every wait; the window system ends the run when it finds
    // every frame asked already.
    if (pending_.empty() && inputGone_) pushKind(InputKind::Close);
    // The close the emergency exit waited for has been handled and the program waits again.
    if (pending_.empty() && emergencyExitRequested()) emergencyExit();
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      return true;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      const uint64_t now = nowMs();
      if (now >= deadline) return false;
      wait = static_cast<int>(deadline - now);
    }
    // A terminal sends a paste in one go: quiet this long in the middle of one, it has lost
    // the paste's end, and what came is taken as the paste so that keys are keys again.
    constexpr int kPasteGapMs = 1000;
    const bool pasteOpen = decoder_.pasting();
    if (pasteOpen && (wait < 0 || wait > kPasteGapMs)) wait = kPasteGapMs;
    pollfd fds[2] = {{signalWakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int count = inputGone_ || !active_ ? 1 : 2;
    const int ready = poll(fds, static_cast<nfds_t>(count), wait);
    drained_ = false;
    if (ready == 0 && pasteOpen) {
      decoder_.endPaste(decoded_);
      takeDecoded();
    }
    const bool woken = ready > 0;
    if (woken) noteSignalWake(fds[0]);
    inputReady_ = woken && count == 2 && (fds[1].revents & POLLIN) != 0;
    if (woken && count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminalGone();
    }
  }
}

void TerminalBackend::beep() {
  if (active_) ::beep();
}

void TerminalBackend::setTitle(std::string_view title) {
  if (!active_ || info_.titleStart.empty()) return;
  // The window system presents after every change, so the title goes out with that frame;
  // a title not yet sent is replaced (the save of the terminal's own title stays first).
  const std::string_view save = kTitleSave;
  titleOutput_.resize(std::string_view(titleOutput_).substr(0, save.size()) == save ? save.size()
                                                                                    : 0);
  titleOutput_ += info_.titleStart + printableText(title, utf8_) + info_.titleEnd;
}

void TerminalBackend::push(InputEvent event) {
  event.timeMs = nowMs();
  pending_.push_back(event);
}

void TerminalBackend::pushKey(const KeyInput& key) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.key = key;
  push(event);
}

void TerminalBackend::pushKind(InputKind kind) {
  InputEvent event;
  event.kind = kind;
  push(event);
}

void TerminalBackend::terminalGone() {
  inputGone_ = true;
  if (!closeSent_) {
    closeSent_ = true;
    pushKind(InputKind::Close);
  }
}

}  // namespace pm::terminal
