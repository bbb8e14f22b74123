// terminal_signals.cpp: flags and a self-pipe for the close signals, SIGTSTP, SIGCONT and
// SIGWINCH; an async-signal-safe restore of the terminal for crash signals, for every other
// signal that would end the process, and for the emergency exit of a second SIGINT.
// Ctrl+C asks the program to close (it saves, as Alt+F4 would); pressed again before the close
// is done, it ends the run with status 130 once the close's work (the save) is done, or after
// two seconds if that work hangs.
#include "pm/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <type_traits>

namespace pm::terminal {
namespace {

// SIGXCPU (the soft CPU-time limit) and SIGPWR (the power is failing) ask for an orderly end
// while there is still time for one: the settings are saved as on SIGTERM.
constexpr int kCloseSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGXCPU, SIGPWR};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
// A write past the file-size limit, or to a reader that has gone, then fails with EFBIG or
// EPIPE like any other write error (a save fails and leaves the old file), instead of killing
// the process with the terminal still in curses mode.
constexpr int kIgnoredSignals[] = {SIGXFSZ, SIGPIPE};
// Every other signal whose default action ends the process (the real-time ones too, below):
// the terminal is given back first, then the signal ends the process as it would have.
constexpr int kEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO};
constexpr int kEmergencyExitSeconds = 2;

// Counters only the handlers change; the backend remembers what it has seen, so nothing is
// lost between reading and clearing.
volatile sig_atomic_t g_closeCount = 0;
volatile sig_atomic_t g_suspendCount = 0;
volatile sig_atomic_t g_resumeCount = 0;
volatile sig_atomic_t g_resizeCount = 0;
sig_atomic_t g_closeSeen = 0, g_suspendSeen = 0, g_resumeSeen = 0, g_resizeSeen = 0;
volatile sig_atomic_t g_cursesActive = 0;
volatile sig_atomic_t g_emergencyExit = 0;  // a second SIGINT waits for the close's work

int g_pipe[2] = {-1, -1};
int g_ttyFd = -1;
termios g_originalModes{};
bool g_haveOriginalModes = false;
char g_reset[512];
size_t g_resetLength = 0;

struct SavedAction {
  int signal;
  struct sigaction action;
};
SavedAction g_saved[96];
int g_savedCount = 0;
constexpr int kMaxSaved = static_cast<int>(sizeof g_saved / sizeof g_saved[0]);

void wake() {
  const int saved = errno;
  const char byte = 1;
  if (g_pipe[1] >= 0 && write(g_pipe[1], &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = saved;
}

// Async-signal-safe: write() and tcsetattr() only.
void restoreTerminalNow() {
  if (!g_cursesActive) return;
  g_cursesActive = 0;
  size_t done = 0;
  while (done < g_resetLength) {
    const ssize_t n = write(g_ttyFd, g_reset + done, g_resetLength - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (g_haveOriginalModes) tcsetattr(g_ttyFd, TCSANOW, &g_originalModes);
}

[[noreturn]] void emergencyExitNow() {
  restoreTerminalNow();
  _exit(128 + SIGINT);
}

void onCloseSignal(int signal) {
  if (signal == SIGINT && g_closeCount > 0) {
    // The emergency exit: not at once, since the close may be saving the settings right now.
    // The backend ends the run as soon as that work is done; the alarm, if it hangs.
    if (!g_emergencyExit) {
      g_emergencyExit = 1;
      alarm(kEmergencyExitSeconds);
    }
    wake();
    return;
  }
  g_closeCount = g_closeCount + 1;
  wake();
}

bool isCloseSignal(int signal) {
  for (int close : kCloseSignals)
    if (close == signal) return true;
  return false;
}

void onLateCloseSignal(int) {}

// SA_RESETHAND has put the default action back: raised again, the signal ends the process
// (or stops it, or is ignored) exactly as it would have without us. SA_NODEFER lets it through
// while this handler runs.
void onEndingSignal(int signal) {
  if (signal == SIGALRM && g_emergencyExit) emergencyExitNow();  // the emergency exit's alarm
  restoreTerminalNow();
  raise(signal);
}

const struct sigaction* savedAction(int signal) {
  for (int i = 0; i < g_savedCount; ++i) {
    if (g_saved[i].signal == signal) return &g_saved[i].action;
  }
  return nullptr;
}

void onCrashSignal(int signal, siginfo_t* info, void*) {
  restoreTerminalNow();
  // Hand the signal to whoever had it before (the default action, or a sanitizer's report).
  // A fault comes back when the instruction runs again; a sent signal is sent again, and stays
  // pending until this handler returns.
  if (const struct sigaction* previous = savedAction(signal)) {
    sigaction(signal, previous, nullptr);
  } else {
    ::signal(signal, SIG_DFL);
  }
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void onOtherSignal(int signal) {
  if (signal == SIGTSTP) g_suspendCount = g_suspendCount + 1;
  if (signal == SIGCONT) g_resumeCount = g_resumeCount + 1;
  if (signal == SIGWINCH) g_resizeCount = g_resizeCount + 1;
  wake();
}

template <typename Handler>
void install(int signal, Handler handler, int flags, bool keepIgnored) {
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  // A signal ignored by whoever started us (nohup, a shell without job control) stays ignored.
  if (keepIgnored && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  if constexpr (std::is_same_v<Handler, void (*)(int)>) {
    action.sa_handler = handler;
  } else {
    action.sa_sigaction = handler;
    flags |= SA_SIGINFO;
  }
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(signal, &action, nullptr) == 0 && g_savedCount < kMaxSaved) {
    g_saved[g_savedCount++] = {signal, previous};
  }
}

}  // namespace

bool installSignalHandlers(int ttyFd, const std::string& resetSequence, std::string& why) {
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    why = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  g_ttyFd = ttyFd;
  g_haveOriginalModes = tcgetattr(ttyFd, &g_originalModes) == 0;
  setResetSequence(resetSequence);
  g_closeSeen = g_closeCount;
  g_suspendSeen = g_suspendCount;
  g_resumeSeen = g_resumeCount;
  g_resizeSeen = g_resizeCount;
  for (int signal : kCloseSignals) install(signal, &onCloseSignal, SA_RESTART, true);
  for (int signal : kCrashSignals) install(signal, &onCrashSignal, SA_NODEFER, false);
  for (int signal : kEndingSignals)
    install(signal, &onEndingSignal, SA_RESETHAND | SA_NODEFER, true);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    install(signal, &onEndingSignal, SA_RESETHAND | SA_NODEFER, true);
  for (int signal : kIgnoredSignals) install(signal, SIG_IGN, 0, true);
  install(SIGTSTP, &onOtherSignal, SA_RESTART, true);
  install(SIGCONT, &onOtherSignal, SA_RESTART, false);
  install(SIGWINCH, &onOtherSignal, SA_RESTART, false);
  return true;
}

// Every signal is blocked while it is written, so no handler reads it half written.
void setResetSequence(const std::string& resetSequence) {
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  g_resetLength = resetSequence.size() < sizeof g_reset ? resetSequence.size() : 0;
  std::memcpy(g_reset, resetSequence.data(), g_resetLength);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void removeSignalHandlers() {
  g_cursesActive = 0;
  // The emergency exit follows at once (the backend's shutdown): its alarm must not find
  // SIGALRM's own action back and end the run with that signal's status instead of 130.
  if (g_emergencyExit) alarm(0);
  while (g_savedCount > 0) {
    --g_savedCount;
    const int signal = g_saved[g_savedCount].signal;
    if (isCloseSignal(signal)) {
      // The run is ending with its settings saved: a close that comes in its last moments
      // asks for what is already happening, and must not end the process by that signal
      // (a close ends it with status 0). So the close signals stay caught, and do nothing,
      // until the process has ended.
      struct sigaction late {};
      late.sa_handler = &onLateCloseSignal;
      sigemptyset(&late.sa_mask);
      late.sa_flags = SA_RESTART;
      sigaction(signal, &late, nullptr);
    } else {
      sigaction(signal, &g_saved[g_savedCount].action, nullptr);
    }
  }
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void setCursesModeActive(bool active) { g_cursesActive = active ? 1 : 0; }

bool emergencyExitRequested() { return g_emergencyExit != 0; }

void emergencyExit() { emergencyExitNow(); }

int signalWakeFd() { return g_pipe[0]; }

bool signalsPending() {
  return g_closeCount != g_closeSeen || g_suspendCount != g_suspendSeen ||
         g_resumeCount != g_resumeSeen || g_resizeCount != g_resizeSeen;
}

PendingSignals takePendingSignals() {
  char drain[64];
  while (g_pipe[0] >= 0 && read(g_pipe[0], drain, sizeof drain) > 0) {}
  PendingSignals pending;
  const sig_atomic_t closes = g_closeCount, suspends = g_suspendCount;
  const sig_atomic_t resumes = g_resumeCount, resizes = g_resizeCount;
  pending.closeRequests = closes - g_closeSeen;
  pending.suspend = suspends != g_suspendSeen;
  pending.resumed = resumes != g_resumeSeen;
  pending.resized = resizes != g_resizeSeen;
  g_closeSeen = closes;
  g_suspendSeen = suspends;
  g_resumeSeen = resumes;
  g_resizeSeen = resizes;
  return pending;
}

void stopProcess() {
  struct sigaction ours {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace pm::terminal
