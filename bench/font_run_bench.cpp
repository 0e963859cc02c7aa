// A whole run with a font over an 80-column picture, its marks chosen on one
// thread and on two: the second's time over the first's is what a second
// core gives the run (the target: the run with a font within 1.5 times the
// dithered run's time end to end, see bench/prepared_vs_others.sh).
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "conversion_run.h"
#include "font_model.h"
#include "glyph_stamps.h"
#include "picture_rows.h"
#include "prepare_picture.h"

namespace {

const char* const kFonts[] = {"DejaVu Sans", "FreeSerif", "Noto Sans"};

// A host that takes the options as the converter's defaults and reports
// nowhere.
class QuietHost : public RunHost {
public:
    explicit QuietHost(int workers) : workers_(workers) {}
    bool SpeedMode() override { return true; }
    bool PreviewEachCell() override { return false; }
    bool BlockMode() override { return false; }
    bool SplitEnabled() override { return false; }
    int SplitSize() override { return 0; }
    void Yield() override {}
    void RunStarted(const RunGeometry& geometry) override { cells = geometry.rowCount * geometry.cellsPerRow; }
    void CellDone(const RunProgress&) override {}
    void ShowPreview(const std::u32string&, int) override {}
    void SplitError(const std::string&) override {}
    int Workers() override { return workers_; }
    int cells = 0;

private:
    int workers_;
};

// Smooth waves over a gradient, a 3:2 photo's shape.
Picture Waves()
{
    Picture picture(1200, 800);
    unsigned char* p = picture.rgb.data();
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x, p += 3) {
            const double v = 128 + 60 * std::sin(x / 37.0) * std::cos(y / 23.0) + 60 * (x - 600) / 600.0;
            p[0] = p[1] = p[2] = static_cast<unsigned char>(std::lround(std::fmin(255, std::fmax(0, v))));
        }
    return picture;
}

void FontRun(benchmark::State& state)
{
    const char* name = kFonts[state.range(0)];
    const int threads = static_cast<int>(state.range(1));
    FontFile file;
    std::string error;
    FindFontFile(name, file, error);
    const auto font = CachedFontModel(file, U'.', kTextSizePx, GlyphStampTable::SortedMarks(), error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunOptions options;
    options.font = font.get();
    PreparationOptions preparation;
    preparation.columns = 80;
    WholePictureRows loaded(Waves());
    const Picture prepared = PreparePicture(loaded, preparation, options);
    state.SetLabel(std::string(name) + ", " + std::to_string(threads) + (threads > 1 ? " threads" : " thread"));
    int cells = 0;
    for (auto _ : state) {
        WholePictureRows rows(prepared);
        ConversionSettings settings;
        QuietHost host(threads);
        RunConversion(rows, options, settings, host);
        cells = host.cells;
        benchmark::DoNotOptimize(settings.text.data());
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(FontRun)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
