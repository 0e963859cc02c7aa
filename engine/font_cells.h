// What a conversion run needs of a font: the grid of tone samples each cell
// is read as, and the marks the font draws for a cell of given tones. The
// run knows nothing else of fonts; FontModel is the one implementation.
#pragma once

#include "text_setting.h"

/// The most marks one cluster gets.
constexpr int kMaxClusterMarks = 4;
/// The most tone samples down one cell.
constexpr int kMaxSamplesTall = 8;

class FontCells {
public:
    virtual ~FontCells() = default;

    /// Tone samples across one cell.
    virtual int SamplesWide() const = 0;
    /// Tone samples down one cell (one line of text), at most kMaxSamplesTall.
    virtual int SamplesTall() const = 0;
    /// Height over width of one sample as the text is rendered.
    virtual double SampleAspect() const = 0;

    /// Chooses the marks for one cell. `target` holds SamplesWide() *
    /// SamplesTall() tones, row by row, each 0 (as light as the root alone)
    /// to 1 (as dark as the font's darkest cluster). Writes the marks to
    /// `marks` (room for kMaxClusterMarks), returns their number, and sets
    /// `reached` to the mean tone of the chosen cluster on the same scale.
    /// Safe to call from several threads at once.
    virtual int ChooseMarks(const float* target, char16_t* marks, float& reached) const = 0;

    /// As ChooseMarks, and also sets `rowsReached` (SamplesTall() tones) to
    /// the tone the chosen marks give each sample row of the cell, on the
    /// same scale (their mean, each row weighed by its height, is
    /// `reached`). A font that does not tell its rows apart reaches
    /// `reached` in every row.
    virtual int ChooseMarksByRow(const float* target, char16_t* marks, float& reached, float* rowsReached) const
    {
        const int count = ChooseMarks(target, marks, reached);
        for (int j = 0; j < SamplesTall(); ++j) rowsReached[j] = reached;
        return count;
    }

    /// How a page sets the text so that it renders as modelled.
    virtual const TextSetting& Setting() const = 0;
};
