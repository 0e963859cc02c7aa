#include "font_run.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "font_cell_choice.h"
#include "font_wavefront.h"
#include "line_output.h"

namespace {

// On the run's own thread, a line at a time.
class CellsHere : public ChosenCells {
public:
    CellsHere(PreparedSource& source, const FontCells& font, int cells)
        : source_(source), font_(font), band_(font.SamplesTall(), cells * font.SamplesWide()),
          scratch_(static_cast<std::size_t>(source.Width()) * 3), carried_(cells + 2, 0.0f),
          carriedNext_(cells + 2, 0.0f),
          carriedAlong_(kCellHalves, 0.0f),
          target_(static_cast<std::size_t>(font.SamplesWide()) * font.SamplesTall())
    {
    }

    void StartRow(int row) override
    {
        band_.Load(source_, row * font_.SamplesTall(), source_.Height(), scratch_.data());
        std::fill(carriedNext_.begin(), carriedNext_.end(), 0.0f);
        std::fill(carriedAlong_.begin(), carriedAlong_.end(), 0.0f);
    }

    const CellChoice& Cell(int, int c) override
    {
        ChooseCell(font_, band_, c, carried_.data(), carriedNext_.data(), carriedAlong_.data(), target_.data(),
                   choice_);
        return choice_;
    }

    void EndRow(int) override { carried_.swap(carriedNext_); }

private:
    PreparedSource& source_;
    const FontCells& font_;
    ToneBand band_;
    std::vector<unsigned char> scratch_;
    // The tone carried into each cell of this line and of the next from the
    // line above, with a cell of room on either side, and along the line
    // into the halves of the next cell.
    std::vector<float> carried_, carriedNext_, carriedAlong_;
    std::vector<float> target_;
    CellChoice choice_;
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
    // The marks are chosen on as many threads as the host allows, up to a
    // line each; everything the host sees (its calls, the text, the
    // totals, where a stop takes effect) stays on this thread, cell by
    // cell, as on one.
    const int threads = std::min(host.Workers(), geometry.rowCount);
    std::unique_ptr<ChosenCells> chosen;
    if (threads > 1) chosen = CellsChosenAhead(source, font, geometry.rowCount, cells, threads);
    if (!chosen) chosen.reset(new CellsHere(source, font, cells));
    std::int64_t progressUnits = 0;
    int rowIndex = 0;
    for (int y = 0; y < height; y += tall, ++rowIndex) {
        const std::size_t rowStart = settings.text.length();
        chosen->StartRow(rowIndex);
        for (int c = 0; c < cells; ++c) {
            progressUnits += static_cast<std::int64_t>(wide) * tall;
            host.Yield();
            const CellChoice& cell = chosen->Cell(rowIndex, c);

            std::u32string& text = settings.text;
            text += settings.fillChar;
            for (int k = 0; k < cell.count; ++k) text += static_cast<char32_t>(cell.marks[k]);
            settings.charTotal += 1 + cell.count;
            settings.markTotal += cell.count;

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
        chosen->EndRow(rowIndex);

        if (!EndRow(settings, rowStart, host)) break;
        if (handOnRows) HandOnFinishedRows(settings.text, host);
    }
    FinishRunText(settings, host, handOnRows);
}
