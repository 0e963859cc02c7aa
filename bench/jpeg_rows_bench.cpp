// A 3000 x 2000 JPEG decoded by the toolkit's reader into a whole picture and
// by the row reader a row at a time, baseline and progressive, in one run:
// the ratio is what streaming JPEG pictures costs or saves.
#include <benchmark/benchmark.h>

#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include "jpeg_encode.h"
#include "row_decoder.h"

namespace {

const std::vector<unsigned char>& Photo(bool progressive)
{
    static std::vector<unsigned char> cached[2];
    std::vector<unsigned char>& file = cached[progressive];
    // An empty vector means not encoded yet. Later calls, also those the benchmark library makes
    // with other iteration counts, reuse the file, and no encoding falls inside a timed loop.
    if (file.empty()) {
        Layout layout;
        layout.width = 3000;
        layout.height = 2000;
        layout.sampling = {{2, 2}, {1, 1}, {1, 1}};
        layout.progressive = progressive;
        file = EncodeJpeg(layout);
    }
    return file;
}

void Toolkit(benchmark::State& state)
{
    const std::vector<unsigned char>& file = Photo(state.range(0) != 0);
    for (auto _ : state) {
        wxMemoryInputStream stream(file.data(), file.size());
        wxImage image;
        // Clearing this flag keeps the reader from logging its warnings.
        image.SetLoadFlags(image.GetLoadFlags() & ~wxImage::Load_Verbose);
        if (!image.LoadFile(stream, wxBITMAP_TYPE_JPEG)) state.SkipWithError("the toolkit failed");
        benchmark::DoNotOptimize(image.GetData());
    }
    // Counts decoded bytes, 18,000,000 a pass, not the file's size; Rows reports the same, so the
    // rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3000 * 2000 * 3);
}

void Rows(benchmark::State& state)
{
    const std::vector<unsigned char>& file = Photo(state.range(0) != 0);
    std::vector<unsigned char> row(3000 * 3);
    for (auto _ : state) {
        MemoryByteInput input(file.data(), file.size());
        // Opened afresh on each pass, so the cost of opening is part of the time, as it is for the
        // toolkit.
        OpenedRows opened = OpenJpegRows(input);
        bool ok = opened.decoder != nullptr;
        // Stops at the first row that fails; testing ok first also keeps a null decoder from being
        // asked its height.
        for (int y = 0; ok && y < opened.decoder->Height(); ++y) ok = opened.decoder->NextRow(row.data(), nullptr);
        // Finish is reached only when every row came through, so never on a null decoder.
        if (!ok || !opened.decoder->Finish()) state.SkipWithError("the row reader failed");
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3000 * 2000 * 3);
}

}  // namespace

BENCHMARK(Toolkit)->ArgName("progressive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Rows)->ArgName("progressive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
