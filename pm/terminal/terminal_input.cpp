// terminal_input.cpp: what the terminal sends, read in bulk (one read takes everything that
// waits, up to 64 KiB) and decoded from the buffer (key_decoder.cpp): keys by the description's
// sequences and the common forms, both mouse forms, pastes, the answers to the mode queries.
// A sequence cut short is given the escape delay for its rest, which is how a lone Esc is told
// from Alt+letter.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "pm/terminal/terminal_backend.h"
#include "pm/terminal/terminal_keys.h"

namespace pm::terminal {
namespace {

constexpr int kEscapeDelayMs = 25;  // a lone Esc is told from Alt+letter this quickly
constexpr size_t kReadBytes = 65536;

}  // namespace

// Reads what the terminal sent, when a poll found it readable, and decodes it; pushes the keys,
// mouse reports, pastes and redraws it makes. False when nothing was read.
bool TerminalBackend::readInput(bool readable) {
  if (inputGone_ || !readable) return false;
  const bool read = readBytes();
  decoder_.decode(decoded_, false);
  while (decoder_.holdsPartial() && !inputGone_) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, kEscapeDelayMs) > 0 && (input.revents & POLLIN) != 0 && readBytes()) {
      decoder_.decode(decoded_, false);
    } else {
      decoder_.decode(decoded_, true);
    }
  }
  takeDecoded();
  return read;
}

// One read of what waits (a poll said it was readable, so it does not block). The key
// sequences are read from the terminal's description at the first input, not at start. End of
// file or an error other than an interruption: the terminal is gone.
bool TerminalBackend::readBytes() {
  if (!decoderLoaded_) {
    decoderLoaded_ = true;
    decoder_ = KeyDecoder(keySequences(), mouseReportsOn(), utf8_);
  }
  inputReady_ = false;  // what the wait found is being read: no sign of a hang-up
  static char bytes[kReadBytes];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (count <= 0) {
    terminalGone();
    return false;
  }
  decoder_.feed(std::string_view(bytes, static_cast<size_t>(count)));
  drained_ = static_cast<size_t>(count) < sizeof bytes;
  return true;
}

void TerminalBackend::takeDecoded() {
  for (const ModeReport& report : decoder_.takeModeReports()) {
    if (modes_.noteReport(report.mode, report.state)) armEmergencyReset();
  }
  for (InputEvent& event : decoded_) {
    if (event.kind == InputKind::Redraw) forgetScreen();
    push(std::move(event));
  }
  decoded_.clear();
}

}  // namespace pm::terminal
