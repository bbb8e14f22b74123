// pixel_bench.h: the pixel surface beside the cell surface, measured in turns under the same load.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// CPU per typed key in Wage Entry's Rate field (a digit and a Backspace), on an 80 x 24 cell
// desktop and on a 1280 x 1024 pixel one, in interleaved rounds: counters cells_us, pixels_us
// and pixels_over_cells (medians).
void TypedKeyPixelsBesideCells(benchmark::State& state);
// The whole Earnings Summary composed from nothing (every window painted, glyphs cached), in
// cells and in pixels, interleaved: counters cells_us, pixels_us, pixels_over_cells.
void ComposeEarningsSummaryPixelsBesideCells(benchmark::State& state);

}  // namespace bench
