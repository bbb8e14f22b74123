// terminal_signals.cpp: flags and a self-pipe for SIGHUP, SIGTERM, SIGINT, SIGTSTP, SIGCONT and
// SIGWINCH; an async-signal-safe restore of the terminal for crash signals and a second SIGINT.
// Ctrl+C asks the program to close (it saves, as Alt+F4 would); pressed again before the close
// is done, it gives the terminal back at once and ends with status 130.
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

constexpr int kCloseSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};

// Counters only the handlers change; the backend remembers what it has seen, so nothing is
// lost between reading and clearing.
volatile sig_atomic_t g_closeCount = 0;
volatile sig_atomic_t g_suspendCount = 0;
volatile sig_atomic_t g_resumeCount = 0;
volatile sig_atomic_t g_resizeCount = 0;
sig_atomic_t g_closeSeen = 0, g_suspendSeen = 0, g_resumeSeen = 0, g_resizeSeen = 0;
volatile sig_atomic_t g_cursesActive = 0;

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
SavedAction g_saved[16];
int g_savedCount = 0;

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

void onCloseSignal(int signal) {
  if (signal == SIGINT && g_closeCount > 0) {
    restoreTerminalNow();
    _exit(128 + SIGINT);
  }
  g_closeCount = g_closeCount + 1;
  wake();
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
  if (sigaction(signal, &action, nullptr) == 0 && g_savedCount < 16) {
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
  g_resetLength = resetSequence.size() < sizeof g_reset ? resetSequence.size() : 0;
  std::memcpy(g_reset, resetSequence.data(), g_resetLength);
  g_closeSeen = g_closeCount;
  g_suspendSeen = g_suspendCount;
  g_resumeSeen = g_resumeCount;
  g_resizeSeen = g_resizeCount;
  for (int signal : kCloseSignals) install(signal, &onCloseSignal, SA_RESTART, true);
  for (int signal : kCrashSignals) install(signal, &onCrashSignal, SA_NODEFER, false);
  install(SIGTSTP, &onOtherSignal, SA_RESTART, true);
  install(SIGCONT, &onOtherSignal, SA_RESTART, false);
  install(SIGWINCH, &onOtherSignal, SA_RESTART, false);
  return true;
}

void removeSignalHandlers() {
  g_cursesActive = 0;
  while (g_savedCount > 0) {
    --g_savedCount;
    sigaction(g_saved[g_savedCount].signal, &g_saved[g_savedCount].action, nullptr);
  }
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void setCursesModeActive(bool active) { g_cursesActive = active ? 1 : 0; }

int signalWakeFd() { return g_pipe[0]; }

PendingSignals takePendingSignals() {
  char drain[64];
  while (g_pipe[0] >= 0 && read(g_pipe[0], drain, sizeof drain) > 0) {
  }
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
