/*
 * Writes one cell's text and counts its characters and marks. Coverage chosen by CellCoverageAt
 * decides the route: mixed cells are stacked and may get top-edge marks, blank ones are the fill
 * character alone, and solid ones copy a text prepared by the caller. Counts are added to the
 * caller's totals, not reset.
 */
#include "cell_text.h"

#include "cell_stacking.h"

const std::u32string kTopEdgeMarks = U"\u033F\u033F";

namespace {

// A cell gets the top-edge marks when more of its top row than this share
// of its width is dark.
constexpr double kTopEdgeDivisor = 2.3;

}  // namespace

CellCoverage CellCoverageAt(const CellBand& band, int x, bool inside, bool speed)
{
    // `inside` is tested before the band is read, as a band may still hold another row's bits when
    // the window sticks out.
    return speed && inside ? ClassifyCellCoverage(band.Dark(x)) : CellCoverage::Mixed;
}

void AppendTopEdge(int topDark, bool inside, std::size_t length, std::u32string& out, CellTextCounts& counts)
{
    const int cellWidth = inside ? kCellSize : 0;
    // For a 20-pixel cell the limit is about 8.7, so nine dark pixels are needed. Outside, 0 > 0
    // is false and no marks follow.
    if (topDark > cellWidth / kTopEdgeDivisor) {
        out += kTopEdgeMarks;
        counts.chars += static_cast<double>(length + 2);
        counts.marks += 2;
    } else {
        counts.chars += static_cast<double>(length);
    }
}

void AppendCellText(const CellBand& band, int x, bool inside, CellCoverage coverage, const CellTextOptions& options,
                    std::u32string& out, CellTextCounts& counts)
{
    switch (coverage) {
    case CellCoverage::Mixed: {
        if (!inside) {
            out += options.fillChar;
            AppendTopEdge(0, false, 1, out, counts);
            break;
        }
        const std::size_t length =
            AppendStackedCellText(out, band.Ink(x), options.fillChar, options.tintThreshold, options.secondPass);
        counts.marks += static_cast<double>(length - 1);
        AppendTopEdge(band.TopDark(x), true, length, out, counts);
        break;
    }
    case CellCoverage::Blank:
        out += options.fillChar;
        counts.chars += 1;
        break;
    case CellCoverage::Solid:
        // This text already ends in its top-edge marks, so AppendTopEdge is not called. It must be
        // non-null and non-empty, as the mark count is its length less one.
        out += *options.solidText;
        counts.chars += static_cast<double>(options.solidText->length());
        counts.marks += static_cast<double>(options.solidText->length() - 1);
        break;
    }
}
