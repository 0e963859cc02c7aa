#include "conversion_run.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "cell_coverage.h"
#include "cell_geometry.h"
#include "cell_mask.h"
#include "cell_stacking.h"
#include "font_run.h"
#include "line_output.h"

const wxString kTopEdgeMarks = wxString(wxS("\u033F\u033F"));

namespace {

// The longest text of one cell: fill character, 64 marks, two overlines.
constexpr std::size_t kMaxCellText = 1 + 64 + 2;

// A cell gets the top-edge marks when more of its top row than this share
// of its width is dark.
constexpr double kTopEdgeDivisor = 2.3;

// The 20 rows of one cell row, as ink and dark bits over the whole width,
// so that each cell is read in place rather than cut out as a copy.
class Band {
public:
    explicit Band(int width)
        : width_(width),
          words_((width + 63) / 64 + 1),
          ink_(static_cast<std::size_t>(kCellSize) * words_),
          dark_(static_cast<std::size_t>(kCellSize) * words_),
          scratch_(static_cast<std::size_t>(kCellSize) * width * 3),
          rows_(kCellSize),
          spanInk_(words_),
          spanDark_(words_)
    {
    }

    void Load(PreparedSource& source, int top)
    {
        for (int r = 0; r < kCellSize; ++r) {
            unsigned char* scratch = scratch_.data() + static_cast<std::size_t>(r) * width_ * 3;
            rows_[r] = source.Row(top + r, scratch);
            std::uint64_t* ink = &ink_[static_cast<std::size_t>(r) * words_];
            std::uint64_t* dark = &dark_[static_cast<std::size_t>(r) * words_];
            std::fill(ink, ink + words_, 0);
            std::fill(dark, dark + words_, 0);
            const PreparedRow& row = rows_[r];
            if (row.pixels == 0) continue;
            if (row.offset == 0) {
                PixelRowBits(row.rgb, row.pixels, ink, dark);
                continue;
            }
            // The white border has no ink and is not dark: the row's own
            // bits, moved right by the border's width.
            PixelRowBits(row.rgb, row.pixels, spanInk_.data(), spanDark_.data());
            ShiftInto(spanInk_.data(), row.pixels, row.offset, ink);
            ShiftInto(spanDark_.data(), row.pixels, row.offset, dark);
        }
    }

    CellRows Ink(int x) const { return Window(ink_, x); }
    CellRows Dark(int x) const { return Window(dark_, x); }

private:
    static void ShiftInto(const std::uint64_t* bits, int count, int offset, std::uint64_t* out)
    {
        const int shift = offset & 63;
        for (int k = 0, words = (count + 63) / 64; k < words; ++k) {
            const int to = k + (offset >> 6);
            out[to] |= bits[k] << shift;
            if (shift) out[to + 1] |= bits[k] >> (64 - shift);
        }
    }

    CellRows Window(const std::vector<std::uint64_t>& bits, int x) const
    {
        CellRows rows;
        const int word = x >> 6, shift = x & 63;
        for (int r = 0; r < kCellSize; ++r) {
            const std::uint64_t* w = &bits[static_cast<std::size_t>(r) * words_ + word];
            std::uint64_t v = w[0] >> shift;
            if (shift > 64 - kCellSize) v |= w[1] << (64 - shift);
            rows[r] = static_cast<std::uint32_t>(v & ((1u << kCellSize) - 1));
        }
        return rows;
    }

    int width_;
    int words_;
    std::vector<std::uint64_t> ink_, dark_;
    std::vector<unsigned char> scratch_;
    std::vector<PreparedRow> rows_;
    std::vector<std::uint64_t> spanInk_, spanDark_;
};

}  // namespace

void RunConversion(PictureRows& picture, const RunOptions& options, ConversionSettings& settings,
                   RunHost& host)
{
    if (options.font) {
        RunFontConversion(picture, options.prepare, *options.font, settings, host);
        return;
    }
    StartRunText(settings);
    wxString solidCellText;

    PreparedSource source(picture, options.prepare);
    const int width = source.Width(), height = source.Height();
    const std::int64_t range = static_cast<std::int64_t>(width) * height;
    const int cellStepX = CellStepX(options.widthSlider);
    const int rowStep = RowStep(options.heightSlider);
    const RunGeometry geometry{width,     height,
                               cellStepX, rowStep,
                               (height + rowStep - 1) / rowStep,
                               (width + cellStepX - 1) / cellStepX};
    host.RunStarted(geometry);
    // Room for the longest possible text (every cell a fill character, 64
    // marks and the two overlines), so the text is never copied as it grows.
    // Only the pages written to are ever used. A host that takes the rows
    // as they are finished needs room for one.
    const bool handOnRows = host.TakesRows();
    try {
        const std::size_t rows = handOnRows ? 2 : static_cast<std::size_t>(geometry.rowCount);
        settings.runText.reserve(rows * (static_cast<std::size_t>(geometry.cellsPerRow) * kMaxCellText +
                                         kRowTerminator.length()));
    } catch (const std::bad_alloc&) {
        // Only a hint: the text then grows as it goes.
    }

    Band band(width);
    std::int64_t progressUnits = 0;
    int rowIndex = 0;
    for (int y = 0; y < height; y += rowStep, ++rowIndex) {
        const std::size_t rowStart = settings.runText.length();
        const bool bandInside = y + kCellSize <= height;
        if (bandInside) band.Load(source, y);

        for (int x = 0; x < width; x += cellStepX) {
            progressUnits += static_cast<std::int64_t>(rowStep) * cellStepX;
            // A window that sticks out of the image is an empty cell: no ink.
            const bool inside = bandInside && x + kCellSize <= width;
            host.Yield();

            CellCoverage coverage = CellCoverage::Mixed;
            if (host.SpeedMode() && inside) coverage = ClassifyCellCoverage(band.Dark(x));

            wxString& text = settings.runText;
            switch (coverage) {
            case CellCoverage::Mixed: {
                std::size_t length;
                if (!inside) {
                    text += settings.fillChar;
                    length = 1;
                } else if (settings.watchGrow) {
                    const wxString cellText = StackCellMarks(band.Ink(x), settings, &host);
                    text += cellText;
                    length = cellText.length();
                } else {
                    length = AppendStackedCell(text, band.Ink(x), settings);
                }
                const int topDark = inside ? PopCount(band.Dark(x)[0]) : 0;
                const int cellWidth = inside ? kCellSize : 0;
                if (topDark > cellWidth / kTopEdgeDivisor) {
                    text += kTopEdgeMarks;
                    settings.charTotal += static_cast<double>(length + 2);
                    settings.markTotal += 2;
                } else {
                    settings.charTotal += static_cast<double>(length);
                }
                break;
            }
            case CellCoverage::Blank:
                text += settings.fillChar;
                settings.charTotal += 1;
                break;
            case CellCoverage::Solid:
                if (settings.solidCellStale) {
                    settings.solidCellStale = false;
                    // Computing the text emits nothing, so its marks are not counted.
                    const double marksBefore = settings.markTotal;
                    solidCellText = StackCellMarks(FullRows(), settings, &host) + kTopEdgeMarks;
                    settings.markTotal = marksBefore;
                }
                text += solidCellText;
                settings.charTotal += static_cast<double>(solidCellText.length());
                settings.markTotal += static_cast<double>(solidCellText.length() - 1);
                break;
            }

            if (host.PreviewEachCell()) host.ShowPreview(settings.runText, settings.previewFontSize);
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

        if (!EndRow(settings, rowStart, host)) break;
        if (handOnRows) HandOnFinishedRows(settings.runText, host);
    }

    FinishRunText(settings, host, handOnRows);
}
