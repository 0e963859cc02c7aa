// Per-cell costs: stacking a mixed cell (from its pixels, and from the bits the
// run reads in place) and classifying it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "cell_coverage.h"
#include "cell_mask.h"
#include "cell_stacking.h"

namespace {

// Mixed cells: about half the pixels ink, in random places. Few enough to
// stay in the cache, as a freshly cut cell is.
std::vector<Picture> MixedCells(int count)
{
    // The fixed seed gives the same cells on each call, so the benchmarks compare like with like.
    std::mt19937 rng(1);
    // Stopping at 254 keeps 255 out of the random bytes, so a channel holds 255 only where the
    // coin below puts it.
    std::uniform_int_distribution<int> byte(0, 254), coin(0, 1), channel(0, 2);
    std::vector<Picture> cells;
    for (int i = 0; i < count; ++i) {
        Picture cell(20, 20);
        unsigned char* p = cell.rgb.data();
        for (int k = 0; k < 400; ++k, p += 3) {
            p[0] = byte(rng), p[1] = byte(rng), p[2] = byte(rng);
            if (coin(rng)) p[channel(rng)] = 255;
        }
        cells.push_back(cell);
    }
    return cells;
}

void BM_StackCellMarks_FromPicture(benchmark::State& state)
{
    const auto cells = MixedCells(128);
    ConversionSettings settings;
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 128 is a power of two: 127 is followed by 0. The count
        // and the mask must change together.
        benchmark::DoNotOptimize(StackCellMarks(cells[i++ & 127], settings));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StackCellMarks_FromPicture);

void BM_StackCell_FromBits(benchmark::State& state)
{
    const auto cells = MixedCells(128);
    std::vector<CellRows> ink;
    // The bits are taken before the timed loop, so that only the stacking is measured; BM_InkRows
    // times the taking.
    for (const auto& c : cells) ink.push_back(InkRows(c));
    ConversionSettings settings;
    std::u32string out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Emptying the text at every 128th cell, a branch and a clear inside the timing, keeps it
        // from growing with the iteration count.
        if ((i & 127) == 0) out.clear();
        benchmark::DoNotOptimize(AppendStackedCell(out, ink[i++ & 127], settings));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StackCell_FromBits);

void BM_StackCellMarks_Literal(benchmark::State& state)
{
    // Half as many cells here, hence the mask of 63.
    const auto cells = MixedCells(64);
    ConversionSettings settings;
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(StackCellMarksLiteral(cells[i++ & 63], settings));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StackCellMarks_Literal);

void BM_ClassifyCellCoverage_Picture(benchmark::State& state)
{
    const auto cells = MixedCells(128);
    // Argument 1 measures this one cell over and over, argument 0 the mixed ones in turn.
    std::vector<Picture> uniform = {Picture(20, 20, 0)};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ClassifyCellCoverage(state.range(0) ? uniform[0] : cells[i++ & 127]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyCellCoverage_Picture)->Arg(0)->Arg(1);

void BM_ClassifyCellCoverage_Bits(benchmark::State& state)
{
    const auto cells = MixedCells(128);
    std::vector<CellRows> dark;
    for (const auto& c : cells) dark.push_back(DarkRows(c));
    // Takes the place of the uniform picture above when the argument is 1, built once outside the
    // timing.
    const CellRows full = FullRows();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ClassifyCellCoverage(state.range(0) ? full : dark[i++ & 127]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyCellCoverage_Bits)->Arg(0)->Arg(1);

}  // namespace

namespace {
void BM_InkRows(benchmark::State& state)
{
    const auto cells = MixedCells(128);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(InkRows(cells[i++ & 127]));
}
BENCHMARK(BM_InkRows);
}

BENCHMARK_MAIN();
