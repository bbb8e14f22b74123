// micro_bench.cpp: Google Benchmark micro-benchmarks of the summary arithmetic (also beside the
// same formulas in the x87's long double) and of the Earnings Summary dialog on the headless
// backend: opened, filled, painted and closed by Enter, and filled again while open. Built only
// by `make bench`.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/pixel_bench.h"
#include "calc/summary.h"
#include "calc/summary_dialog.h"
#include "fuzz/fuzz_support.h"
#include "pm/headless/driver.h"
#include "pm/pm.h"
#include "profile/profile.h"
#include "shell/shell.h"  // IDD_EARNINGSSUMMARY
#include "tests/profile_calc/x87_reference.h"

namespace {

// The default profile: the start texts converted, Married/Joint, Bi-Weekly.
void useDefaultProfile() {
  fuzz::setStartTexts();
  RefreshProfileValues();
  profile.idStatus = IDR_MARRIEDJOINT;
  profile.idPayCycle = IDR_BIWEEKLY;
}

void BM_ComputeEarningsSummary(benchmark::State& state) {
  useDefaultProfile();
  for (auto _ : state) {
    ComputeEarningsSummary();
    benchmark::DoNotOptimize(summary);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComputeEarningsSummary);

#if X87_REFERENCE
// ComputeEarningsSummary, in the software extended arithmetic, beside the same formulas in the
// x87's long double, timed in turns under the same load: the time of a call of each and their
// ratio (software over hardware).
void BM_ComputeEarningsSummaryBesideX87(benchmark::State& state) {
  typedef std::chrono::steady_clock CLOCK;
  const int kCalls = 1000;
  useDefaultProfile();
  EARNINGSSUMMARY hardware;
  CLOCK::duration software{}, x87{};
  for (auto _ : state) {
    const CLOCK::time_point start = CLOCK::now();
    for (int i = 0; i < kCalls; ++i) {
      ComputeEarningsSummary();
      benchmark::DoNotOptimize(summary);
      benchmark::ClobberMemory();
    }
    const CLOCK::time_point middle = CLOCK::now();
    for (int i = 0; i < kCalls; ++i) {
      X87EarningsSummary(profile, hardware);
      benchmark::DoNotOptimize(hardware);
      benchmark::ClobberMemory();
    }
    software += middle - start;
    x87 += CLOCK::now() - middle;
  }
  const double calls = (double)state.iterations() * kCalls;
  typedef std::chrono::duration<double, std::nano> NANOSECONDS;
  state.counters["software_ns"] = NANOSECONDS(software).count() / calls;
  state.counters["x87_ns"] = NANOSECONDS(x87).count() / calls;
  state.counters["software_over_x87"] = (double)software.count() / (double)x87.count();
}
BENCHMARK(BM_ComputeEarningsSummaryBesideX87);
#endif

// The window system on an 80 x 24 headless screen for one benchmark.
class HeadlessDesktop {
 public:
  HeadlessDesktop() : driver_(80, 24) {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
  }
  ~HeadlessDesktop() {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  pm::headless::Driver& driver() { return driver_; }
  bool ready() const { return hab_ != NULLHANDLE && hmq_ != NULLHANDLE; }

 private:
  pm::headless::Driver driver_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

void BM_EarningsSummaryOpenFillClose(benchmark::State& state) {
  useDefaultProfile();
  HeadlessDesktop desktop;
  if (!desktop.ready()) {
    state.SkipWithError("the headless window system did not start");
    return;
  }
  for (auto _ : state) {
    desktop.driver().key(VK_ENTER);
    ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, EARNINGSSUMMARYDLGPROC, NULLHANDLE,
                             IDD_EARNINGSSUMMARY, nullptr);
    if (result == DID_ERROR || desktop.driver().starved()) {
      state.SkipWithError("expected the Earnings Summary to open and close on Enter");
      return;
    }
  }
}
BENCHMARK(BM_EarningsSummaryOpenFillClose)->Unit(benchmark::kMicrosecond);

void BM_FillEarningsSummary(benchmark::State& state) {
  useDefaultProfile();
  HeadlessDesktop desktop;
  HWND dialog = desktop.ready() ? WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, EARNINGSSUMMARYDLGPROC,
                                             NULLHANDLE, IDD_EARNINGSSUMMARY, nullptr)
                                : NULLHANDLE;
  if (dialog == NULLHANDLE) {
    state.SkipWithError("expected WinLoadDlg to create the Earnings Summary");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(FillEarningsSummary(dialog));
  WinDestroyWindow(dialog);
}
BENCHMARK(BM_FillEarningsSummary)->Unit(benchmark::kMicrosecond);

// The pixel surface beside the cell surface (bench/pixel_bench.cpp): one run each, its rounds
// interleaved inside.
BENCHMARK(bench::TypedKeyPixelsBesideCells)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bench::ComposeEarningsSummaryPixelsBesideCells)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
