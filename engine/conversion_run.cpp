#include "conversion_run.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "cell_coverage.h"
#include "cell_geometry.h"
#include "cell_mask.h"
#include "cell_stacking.h"
#include "line_output.h"

const wxString kTopEdgeMarks = wxString(wxS("\u033F\u033F"));

namespace {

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
          rows_(kCellSize)
    {
    }

    void Load(PreparedSource& source, int top)
    {
        for (int r = 0; r < kCellSize; ++r) {
            unsigned char* scratch = scratch_.data() + static_cast<std::size_t>(r) * width_ * 3;
            rows_[r] = source.Row(top + r, scratch);
            ComputeBits(rows_[r], &ink_[static_cast<std::size_t>(r) * words_], &dark_[static_cast<std::size_t>(r) * words_]);
        }
    }

    CellRows Ink(int x) const { return Window(ink_, x); }
    CellRows Dark(int x) const { return Window(dark_, x); }

    /// The cell at column x as an image of its own (for the watch-mode walk).
    wxImage Cut(int x) const
    {
        wxImage cell(kCellSize, kCellSize, false);
        for (int r = 0; r < kCellSize; ++r)
            std::memcpy(cell.GetData() + r * kCellSize * 3, rows_[r] + static_cast<std::size_t>(x) * 3, kCellSize * 3);
        return cell;
    }

private:
    void ComputeBits(const unsigned char* row, std::uint64_t* ink, std::uint64_t* dark) const
    {
        for (int w = 0; w < words_; ++w) ink[w] = dark[w] = 0;
        for (int x0 = 0, w = 0; x0 < width_; x0 += 64, ++w) {
            const int n = std::min(64, width_ - x0);
            const unsigned char* p = row + static_cast<std::size_t>(x0) * 3;
            std::uint64_t inkBits = 0, darkBits = 0;
            for (int i = 0; i < n; ++i, p += 3) {
                // (v + 1) >> 8 is 1 exactly for 255.
                const unsigned light = (p[0] + 1u) >> 8;
                const unsigned background = ((p[0] + 1u) | (p[1] + 1u) | (p[2] + 1u)) >> 8;
                inkBits |= static_cast<std::uint64_t>(background ^ 1u) << i;
                darkBits |= static_cast<std::uint64_t>(light ^ 1u) << i;
            }
            ink[w] = inkBits;
            dark[w] = darkBits;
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
    std::vector<const unsigned char*> rows_;
};

}  // namespace

void RunConversion(const wxImage& picture, const RunOptions& options, ConversionSettings& settings,
                   RunHost& host)
{
    settings.stopRequested = false;
    settings.markTotal = 0;
    settings.charTotal = 0;
    settings.solidCellStale = true;
    settings.runText.clear();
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
                    const wxString cellText = StackCellMarks(band.Cut(x), settings, &host);
                    text += cellText;
                    length = cellText.length();
                } else {
                    length = AppendStackedCell(text, band.Ink(x), settings);
                }
                const int topDark = inside ? __builtin_popcount(band.Dark(x)[0]) : 0;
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
                    wxImage black(kCellSize, kCellSize, true);
                    solidCellText = StackCellMarks(black, settings, &host) + kTopEdgeMarks;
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
    }

    if (!settings.stopRequested && host.SplitEnabled())
        SplitIntoInputBoxes(settings.runText, host.SplitSize());
    host.ShowPreview(settings.runText, settings.previewFontSize);
}
