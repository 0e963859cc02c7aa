// Measuring a font (target: at most 50 ms) and choosing one cell's marks.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "font_model.h"

namespace {

const char* const kFonts[] = {"DejaVu Sans", "FreeSerif", "Noto Sans"};

FontFile Find(int index)
{
    FontFile file;
    std::string error;
    FindFontFile(kFonts[index], file, error);
    return file;
}

void MeasureFont(benchmark::State& state)
{
    // The argument is an index into kFonts, so the range registered below must stay 0 to 2 while
    // the list has three names.
    const FontFile file = Find(static_cast<int>(state.range(0)));
    state.SetLabel(kFonts[state.range(0)]);
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(FontModel::Measure(file, U'.', kTextSizePx, {}, error));
}
BENCHMARK(MeasureFont)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void ChooseCell(benchmark::State& state)
{
    std::string error;
    // Measured once ahead of the loop, which leaves only filling the target and choosing marks in
    // the time.
    const auto model = FontModel::Measure(Find(static_cast<int>(state.range(0))), U'.', kTextSizePx, {}, error);
    state.SetLabel(kFonts[state.range(0)]);
    std::vector<float> target(model->SamplesWide() * model->SamplesTall());
    char16_t marks[kMaxClusterMarks];
    float reached;
    int step = 0;
    for (auto _ : state) {
        // Tenths from 0.0 to 1.0 that shift with each step: step 1 and sample 2 give (7 + 6) % 11
        // = 2, so 0.2. The targets recur after 11 steps.
        for (std::size_t s = 0; s < target.size(); ++s) target[s] = ((step * 7 + s * 3) % 11) / 10.0f;
        ++step;
        benchmark::DoNotOptimize(model->ChooseMarks(target.data(), marks, reached));
    }
}
BENCHMARK(ChooseCell)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
