// One cell's text from the bits of its cell row: classified in speed mode,
// stacked when mixed, the top-edge marks added. The run on one thread and
// the cell rows converted on several threads write their cells through
// here, so both give the same text.
#pragma once

#include <string>

#include "cell_band.h"
#include "cell_coverage.h"

/// Two double overlines, added after a stacked cell whose top row is mostly dark.
extern const std::u32string kTopEdgeMarks;

/// What a cell's text depends on besides its pixels.
struct CellTextOptions {
    char32_t fillChar;
    int tintThreshold;
    bool secondPass;            ///< stacked cells get both passes (no stop was requested)
    const std::u32string* solidText;  ///< the text of every Solid cell, in speed mode
};

/// Mark and character counts of the text written.
struct CellTextCounts {
    double marks = 0;
    double chars = 0;
};

/// How `options.speed` takes the cell at `x` (Mixed for a window that
/// sticks out of the picture, `inside` false).
CellCoverage CellCoverageAt(const CellBand& band, int x, bool inside, bool speed);

/// Appends the text of the cell at `x` of `band`, whose coverage is
/// `coverage`, to `out`; a window that sticks out of the picture (`inside`
/// false) is an empty cell, the fill character alone. A Solid cell needs
/// `options.solidText`.
void AppendCellText(const CellBand& band, int x, bool inside, CellCoverage coverage, const CellTextOptions& options,
                    std::u32string& out, CellTextCounts& counts);

/// The top-edge marks after a stacked cell of `length` characters whose top
/// row has `topDark` dark pixels, when more of it than its share is dark.
void AppendTopEdge(int topDark, bool inside, std::size_t length, std::u32string& out, CellTextCounts& counts);
