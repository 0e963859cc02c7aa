// Decoding a photograph-sized PNG: the row reader, row by row into one row
// buffer, against the toolkit's reader building the whole picture. Both
// use the same libpng, so the ratio shows what the reader adds or saves.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include "row_decoder.h"

namespace {

constexpr int kWidth = 3000, kHeight = 2000;

// Smooth shading with some grain, compressed as a photograph would be.
std::vector<unsigned char> PhotoPng(bool alpha)
{
    // The false skips clearing the pixels, which the loop below overwrites in full.
    wxImage image(kWidth, kHeight, false);
    // Seeded on each call, so the pictures with and without alpha have the same colours.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grain(0, 15);
    unsigned char* p = image.GetData();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, p += 3) {
            // The shading reaches 199 at most and the grain 15, so 214 still fits a byte. At x =
            // 1500 the shading is 100.
            p[0] = static_cast<unsigned char>(x * 200 / kWidth + grain(rng));
            p[1] = static_cast<unsigned char>(y * 200 / kHeight + grain(rng));
            p[2] = static_cast<unsigned char>((x + y) % 200 + grain(rng));
        }
    if (alpha) {
        image.SetAlpha();
        unsigned char* a = image.GetAlpha();
        // Runs through 0 to 254 and never 255, so no pixel is fully opaque.
        for (int i = 0; i < kWidth * kHeight; ++i) a[i] = static_cast<unsigned char>(i % 255);
    }
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

const std::vector<unsigned char>& Picture(int kind)
{
    // Both files are encoded on the first call and kept, ahead of the timed loops.
    static const std::vector<unsigned char> rgb = PhotoPng(false), rgba = PhotoPng(true);
    return kind ? rgba : rgb;
}

void BM_PngRows(benchmark::State& state)
{
    const auto& bytes = Picture(static_cast<int>(state.range(0)));
    std::vector<unsigned char> rgb(kWidth * 3), alpha(kWidth);
    for (auto _ : state) {
        // A new input on each pass starts again at the file's first byte. It is declared before
        // the decoder and so outlives it.
        MemoryByteInput input(bytes.data(), bytes.size());
        OpenedRows opened = OpenPngRows(input);
        for (int y = 0; y < kHeight; ++y) opened.decoder->NextRow(rgb.data(), alpha.data());
        benchmark::DoNotOptimize(opened.decoder->Finish());
    }
    // Items are pixels, 6,000,000 a pass in both benchmarks.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PngRows)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond);

void BM_ToolkitPng(benchmark::State& state)
{
    const auto& bytes = Picture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        wxImage image;
        benchmark::DoNotOptimize(image.LoadFile(stream, wxBITMAP_TYPE_PNG));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ToolkitPng)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    // LoadFile and SaveFile find the PNG format among the registered handlers, so this must come
    // before the first picture is made.
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
