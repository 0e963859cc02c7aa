// One cell of a run with a font: the tones of the line it sits in, and the
// choice of its marks with the tone it falls short of (or overshoots)
// carried on to the cells right of and below it.
#pragma once

#include <vector>

#include "font_cells.h"
#include "prepared_source.h"

/// The most tone carried on from one cell: beyond it a cell the font cannot
/// make light or dark enough would push its error far across the picture.
constexpr float kMostCarried = 0.5f;
/// A cell's tone is carried along its line for its top and bottom halves
/// apart: where a cell's marks ink one half and leave the other pale, the
/// next cells make it up in the pale half, and a line does not come out as
/// a dark band over a pale one (or the other way round) where the picture
/// is even.
constexpr int kCellHalves = 2;
/// How much of what a half falls short of is its own, the rest being the
/// whole cell's: a reader makes out tone down the text over a band about
/// half the text's size, which takes in something of both halves.
constexpr float kOwnHalfShare = 0.5f;

/// The band of rows one line of text is made of, as darkness 0 (white) to
/// 1 (black) a pixel; columns and rows beyond the picture are white.
class ToneBand {
public:
    ToneBand(int rows, int paddedWidth);

    /// Reads the rows from `top` on (up to `height`, the picture's), in
    /// ascending order; `scratch` holds one prepared row.
    void Load(PreparedSource& source, int top, int height, unsigned char* scratch);

    float At(int row, int x) const { return tones_[static_cast<std::size_t>(row) * paddedWidth_ + x]; }

private:
    int paddedWidth_, rows_;
    std::vector<float> tones_;
};

/// A cell's marks as the font chose them.
struct CellChoice {
    int count = 0;
    char16_t marks[kMaxClusterMarks];
};

/// Chooses the marks of cell `c` of `band`. `carried` holds the tone carried
/// into each cell of this line from the line above, `carriedNext` into each
/// of the next, both with a cell of room on either side (cell c at c + 1),
/// and `carriedAlong` (kCellHalves tones, zero at the start of a line) what
/// the cell left of this one carries into each of its halves. The cell
/// reads carried[c + 1] and carriedAlong, puts 7/16 of each half's error
/// (part its own, part the cell's: kOwnHalfShare) into carriedAlong for the
/// next cell, and adds 3/16, 5/16 and 1/16 of the cell's error to
/// carriedNext[c], [c + 1] and [c + 2], in that order. `target` is room for
/// one cell's samples.
void ChooseCell(const FontCells& font, const ToneBand& band, int c, float* carried, float* carriedNext,
                float* carriedAlong, float* target, CellChoice& choice);

/// Where a run's chosen cells come from: chosen as they are asked for, or
/// ahead on other threads. Lines and their cells are asked for in order.
class ChosenCells {
public:
    virtual ~ChosenCells() = default;
    /// Line `row` is next.
    virtual void StartRow(int row) = 0;
    /// Cell `c` of line `row`; valid until the next call.
    virtual const CellChoice& Cell(int row, int c) = 0;
    /// Line `row` is done with, whole or (the run stopping) part-way.
    virtual void EndRow(int row) = 0;
};
