// pixel_bench.cpp: the pixel surface's figures beside the cell surface's. Each round starts a
// window system on one kind of desktop, opens the dialog (not timed), times the work in CPU
// time and ends it; the rounds take turns, and the medians are reported.
#include "bench/pixel_bench.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "calc/summary_dialog.h"
#include "dialogs/entry_dialogs.h"
#include "pm/core/pixel_composer.h"
#include "pm/core/window_system.h"
#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "shell/shell.h"

namespace bench {

namespace {

constexpr int kRounds = 9;
constexpr int kKeysPerRound = 200;
constexpr int kComposesPerRound = 20;

double cpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A window system on a cell or a pixel desktop with a dialog loaded and shown.
class Desktop {
 public:
  Desktop(bool pixels, PFNWP procedure, ULONG id)
      : driver_(pixels ? std::make_unique<pm::headless::Driver>(pm::headless::PixelDesktop{})
                       : std::make_unique<pm::headless::Driver>(80, 24)) {
    driver_->checkPaint(false);  // the check composes everything again: not what is measured
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, procedure, NULLHANDLE, id, nullptr);
    WinShowWindow(dialog_, TRUE);
    settle();
  }
  ~Desktop() {
    WinDestroyWindow(dialog_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  bool ready() const { return dialog_ != NULLHANDLE; }
  pm::headless::Driver& driver() { return *driver_; }
  // Runs the scripted steps, then the loop ends on the WM_QUIT the last step posts.
  void settle() {
    driver_->then([] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    QMSG qmsg;
    while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab_, &qmsg);
  }
  HWND dialog() const { return dialog_; }

 private:
  std::unique_ptr<pm::headless::Driver> driver_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND dialog_ = NULLHANDLE;
};

double typedKeyRound(bool pixels) {
  Desktop desktop(pixels, WAGEENTRYDLGPROC, IDD_WAGEENTRY);
  if (!desktop.ready()) return 0;
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(desktop.dialog(), IDE_RATE));
  desktop.settle();
  for (int i = 0; i < kKeysPerRound / 2; ++i) desktop.driver().type("7").key(VK_BACKSPACE);
  const double start = cpuMicroseconds();
  desktop.settle();
  return (cpuMicroseconds() - start) / kKeysPerRound;
}

void noCheck(HWND, const pm::PixelSurface&, const pm::PixelSurface&, void*) {}

double composeRound(bool pixels) {
  Desktop desktop(pixels, EARNINGSSUMMARYDLGPROC, IDD_EARNINGSSUMMARY);
  if (!desktop.ready()) return 0;
  pm::CellGrid grid;
  pm::Caret caret;
  const double start = cpuMicroseconds();
  for (int i = 0; i < kComposesPerRound; ++i) {
    if (pixels) pm::core::composeEveryTopLevelFresh(noCheck, nullptr);
    else pm::core::composeEverything(grid, caret);
  }
  return (cpuMicroseconds() - start) / kComposesPerRound;
}

void report(benchmark::State& state, double (*round)(bool)) {
  std::vector<double> cells, pixels;
  for (auto _ : state)
    for (int r = 0; r < kRounds; ++r) {
      cells.push_back(round(false));
      pixels.push_back(round(true));
    }
  const double c = median(cells), p = median(pixels);
  state.counters["cells_us"] = c;
  state.counters["pixels_us"] = p;
  state.counters["pixels_over_cells"] = c > 0 ? p / c : 0;
}

}  // namespace

void TypedKeyPixelsBesideCells(benchmark::State& state) { report(state, typedKeyRound); }
void ComposeEarningsSummaryPixelsBesideCells(benchmark::State& state) {
  report(state, composeRound);
}

}  // namespace bench
