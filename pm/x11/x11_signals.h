// x11_signals.h: the signals of a program on an X display. The close signals (SIGHUP, SIGTERM,
// SIGINT, SIGXCPU, SIGPWR) ask the desktop to close, as for the terminal program: the handler
// counts them and wakes the event wait through a self-pipe. A second SIGINT during the close
// ends the run with status 130 once the close's work is done, or after two seconds. SIGPIPE
// and SIGXFSZ are ignored, so that a write to a server that went away or past the file-size
// limit fails like any other write. Every other signal keeps its default action: there is no
// terminal to give back.
#pragma once

#include <string>

namespace pm::x11 {

// False, with why, when the self-pipe cannot be made.
bool installSignalHandlers(std::string& why);
void removeSignalHandlers();
// The read end of the self-pipe, to wait on beside the display.
int signalWakeFd();
// Close signals that came since the last call; drains the pipe.
int takeCloseRequests();
// True when a close came that takeCloseRequests has not reported (no system call).
bool closeRequestsPending();
// A second SIGINT came while a close was under way.
bool emergencyExitRequested();

}  // namespace pm::x11
