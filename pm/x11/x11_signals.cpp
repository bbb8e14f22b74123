// x11_signals.cpp: flags and a self-pipe for the close signals; the emergency exit of a second
// SIGINT.
#include "pm/x11/x11_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pm::x11 {
namespace {

constexpr int kCloseSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGXCPU, SIGPWR};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kEmergencyExitSeconds = 2;
constexpr int kSignals = sizeof kCloseSignals / sizeof kCloseSignals[0] +
                         sizeof kIgnoredSignals / sizeof kIgnoredSignals[0] + 1;

volatile sig_atomic_t g_closeCount = 0;
sig_atomic_t g_closeSeen = 0;
volatile sig_atomic_t g_emergencyExit = 0;
int g_pipe[2] = {-1, -1};

struct Saved {
  int signal;
  struct sigaction action;
};
Saved g_saved[kSignals];
int g_savedCount = 0;

void wake() {
  const int saved = errno;
  const char byte = 1;
  if (g_pipe[1] >= 0 && write(g_pipe[1], &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = saved;
}

void onCloseSignal(int signal) {
  if (signal == SIGINT && g_closeCount > 0) {
    // Not at once: the close may be saving the settings right now.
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

// The emergency exit's alarm: the close's work hangs.
void onAlarm(int) { _exit(128 + SIGINT); }

void install(int signal, void (*handler)(int)) {
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  // A signal ignored by whoever started us (nohup) stays ignored.
  if (previous.sa_handler == SIG_IGN || g_savedCount == kSignals) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(signal, &action, nullptr) == 0) g_saved[g_savedCount++] = {signal, previous};
}

}  // namespace

bool installSignalHandlers(std::string& why) {
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    why = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  g_closeSeen = g_closeCount;
  for (const int signal : kCloseSignals) install(signal, &onCloseSignal);
  for (const int signal : kIgnoredSignals) install(signal, SIG_IGN);
  install(SIGALRM, &onAlarm);
  return true;
}

void removeSignalHandlers() {
  if (g_emergencyExit) alarm(0);
  while (g_savedCount > 0) {
    --g_savedCount;
    sigaction(g_saved[g_savedCount].signal, &g_saved[g_savedCount].action, nullptr);
  }
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int signalWakeFd() { return g_pipe[0]; }

int takeCloseRequests() {
  char buffer[64];
  while (g_pipe[0] >= 0 && read(g_pipe[0], buffer, sizeof buffer) > 0) {}
  const sig_atomic_t count = g_closeCount;
  const int fresh = static_cast<int>(count - g_closeSeen);
  g_closeSeen = count;
  return fresh;
}

bool closeRequestsPending() { return g_closeCount != g_closeSeen; }

bool emergencyExitRequested() { return g_emergencyExit != 0; }

}  // namespace pm::x11
