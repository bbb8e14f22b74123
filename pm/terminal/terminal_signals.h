// terminal_signals.h: the signals a full-screen terminal program must answer. Handlers only set
// flags and write a byte to a self-pipe, so the input wait wakes at once; the work is done by
// the backend outside the handler. Crash signals and a repeated SIGINT give the terminal back
// with sequences prepared in advance, which is all a handler can safely do.
#pragma once

#include <string>

namespace pm::terminal {

struct PendingSignals {
  int closeRequests = 0;  // SIGHUP, SIGTERM, SIGXCPU, SIGPWR, a first SIGINT
  bool suspend = false;   // SIGTSTP: the backend leaves curses mode and stops
  bool resumed = false;   // SIGCONT
  bool resized = false;   // SIGWINCH
};

// Installs the handlers (before curses starts, so curses installs none of its own).
// ttyFd is the terminal; resetSequence restores its screen (attributes, cursor, keypad, mouse,
// main screen) and is written, with the terminal modes found at start, when a crash signal,
// another signal that ends the process, or the emergency exit ends the program. SIGXFSZ and
// SIGPIPE are ignored while the handlers are in place. False with why when the self-pipe
// cannot be made.
bool installSignalHandlers(int ttyFd, const std::string& resetSequence, std::string& why);
// The reset written in an emergency from now on, as for installSignalHandlers; safe to call
// while the restore is armed.
void setResetSequence(const std::string& resetSequence);
// Puts back the handlers found at start, except that the close signals stay caught (and now do
// nothing) until the process ends, and closes the pipe.
void removeSignalHandlers();
// Arms or disarms the emergency restore: armed only while the terminal is in curses mode.
void setCursesModeActive(bool active);
// A second SIGINT came while a close was under way: the run is to end with status 130 as soon
// as the close's work is done (the handler has set an alarm in case it never is).
bool emergencyExitRequested();
// Gives the terminal back and ends the process with status 130 (async-signal-safe).
[[noreturn]] void emergencyExit();
// The read end of the self-pipe, to wait on beside the terminal.
int signalWakeFd();
// What arrived since the last call; drains the pipe.
PendingSignals takePendingSignals();
// True when a close, suspend, resume or resize came that takePendingSignals has not yet
// reported; no system call, so it can be asked after every key.
bool signalsPending();
// Stops the process as SIGTSTP's default action would, and returns once it is continued.
void stopProcess();

}  // namespace pm::terminal
