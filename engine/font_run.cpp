#include "font_run.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "line_output.h"
#include "picture.h"

namespace {

// The most tone carried on from one cell: beyond it a cell the font cannot
// make light or dark enough would push its error far across the picture.
constexpr float kMostCarried = 0.5f;

// The band of rows one line of text is made of, as darkness 0 (white) to
// 1 (black) a pixel; columns and rows beyond the picture are white.
class ToneBand {
public:
    ToneBand(int width, int rows, int paddedWidth)
        : paddedWidth_(paddedWidth), rows_(rows),
          tones_(static_cast<std::size_t>(rows) * paddedWidth), scratch_(static_cast<std::size_t>(width) * 3)
    {
    }

    void Load(PreparedSource& source, int top, int height)
    {
        std::fill(tones_.begin(), tones_.end(), 0.0f);
        for (int r = 0; r < rows_ && top + r < height; ++r) {
            const PreparedRow row = source.Row(top + r, scratch_.data());
            float* out = &tones_[static_cast<std::size_t>(r) * paddedWidth_ + row.offset];
            const unsigned char* p = row.rgb;
            for (int x = 0; x < row.pixels; ++x, p += 3) out[x] = (255 - Luma(p)) * (1.0f / 255);
        }
    }

    float At(int row, int x) const { return tones_[static_cast<std::size_t>(row) * paddedWidth_ + x]; }

private:
    int paddedWidth_, rows_;
    std::vector<float> tones_;
    std::vector<unsigned char> scratch_;
};

}  // namespace

void RunFontConversion(PictureRows& picture, const PrepareOptions& prepare, const FontCells& font,
                       ConversionSettings& settings, RunHost& host)
{
    StartRunText(settings);
    PreparedSource source(picture, prepare);
    const int width = source.Width(), height = source.Height();
    const int wide = font.SamplesWide(), tall = font.SamplesTall();
    const RunGeometry geometry{width, height, wide, tall, (height + tall - 1) / tall, (width + wide - 1) / wide};
    const std::int64_t range = static_cast<std::int64_t>(width) * height;
    host.RunStarted(geometry);
    const bool handOnRows = host.TakesRows();
    try {
        const std::size_t rows = handOnRows ? 2 : static_cast<std::size_t>(geometry.rowCount);
        settings.text.reserve(rows * (static_cast<std::size_t>(geometry.cellsPerRow) * (1 + kMaxClusterMarks) +
                                         kRowTerminator.length()));
    } catch (const std::bad_alloc&) {
        // Only a hint: the text then grows as it goes.
    }

    const int cells = geometry.cellsPerRow;
    ToneBand band(width, tall, cells * wide);
    // The tone carried into each cell of this line and of the next, with a
    // cell of room on either side.
    std::vector<float> carried(cells + 2, 0.0f), carriedNext(cells + 2, 0.0f);
    std::vector<float> target(static_cast<std::size_t>(wide) * tall);
    char16_t marks[kMaxClusterMarks];
    std::int64_t progressUnits = 0;
    int rowIndex = 0;
    for (int y = 0; y < height; y += tall, ++rowIndex) {
        const std::size_t rowStart = settings.text.length();
        band.Load(source, y, height);
        std::fill(carriedNext.begin(), carriedNext.end(), 0.0f);
        for (int c = 0; c < cells; ++c) {
            progressUnits += static_cast<std::int64_t>(wide) * tall;
            host.Yield();
            float sum = 0;
            const float carry = carried[c + 1];
            for (int j = 0; j < tall; ++j)
                for (int i = 0; i < wide; ++i) {
                    const float tone = band.At(j, c * wide + i);
                    sum += tone;
                    target[j * wide + i] = tone + carry;
                }
            float reached = 0;
            const int count = font.ChooseMarks(target.data(), marks, reached);
            const float error =
                std::clamp(sum / static_cast<float>(wide * tall) + carry - reached, -kMostCarried, kMostCarried);
            carried[c + 2] += error * (7.0f / 16);
            carriedNext[c] += error * (3.0f / 16);
            carriedNext[c + 1] += error * (5.0f / 16);
            carriedNext[c + 2] += error * (1.0f / 16);

            std::u32string& text = settings.text;
            text += settings.fillChar;
            for (int k = 0; k < count; ++k) text += static_cast<char32_t>(marks[k]);
            settings.charTotal += 1 + count;
            settings.markTotal += count;

            if (host.PreviewEachCell()) host.ShowPreview(settings.text, settings.previewFontSize);
            const RunProgress progress{progressUnits,
                                       range,
                                       range > 0 ? static_cast<int>(progressUnits * 100 / range) : 0,
                                       rowIndex,
                                       geometry.rowCount,
                                       settings.markTotal,
                                       settings.charTotal};
            host.CellDone(progress);
            if (settings.stopRequested) break;
        }
        carried.swap(carriedNext);

        if (!EndRow(settings, rowStart, host)) break;
        if (handOnRows) HandOnFinishedRows(settings.text, host);
    }
    FinishRunText(settings, host, handOnRows);
}
