/*
 * Turns picture rows into darkness tones and picks each cell's marks by error diffusion: the tone
 * a cell misses goes to the cell on its right and to three cells of the next line. Load must fill
 * the band before ChooseCell reads it, and a line's cells must be chosen left to right, since each
 * call replaces the carriedAlong values that the next one reads.
 */
#include "font_cell_choice.h"

#include <algorithm>

#include "picture.h"

ToneBand::ToneBand(int rows, int paddedWidth)
    : paddedWidth_(paddedWidth), rows_(rows), tones_(static_cast<std::size_t>(rows) * paddedWidth)
{
}

void ToneBand::Load(PreparedSource& source, int top, int height, unsigned char* scratch)
{
    // The band is reused, so clearing it drops the previous line's tones and leaves margins and
    // rows past the picture's end white.
    std::fill(tones_.begin(), tones_.end(), 0.0f);
    for (int r = 0; r < rows_ && top + r < height; ++r) {
        const PreparedRow row = source.Row(top + r, scratch);
        float* out = &tones_[static_cast<std::size_t>(r) * paddedWidth_ + row.offset];
        const unsigned char* p = row.rgb;
        for (int x = 0; x < row.pixels; ++x, p += 3) out[x] = (255 - Luma(p)) * (1.0f / 255);
    }
}

void ChooseCell(const FontCells& font, const ToneBand& band, int c, float* carried, float* carriedNext,
                float* carriedAlong, float* target, CellChoice& choice)
{
    const int wide = font.SamplesWide(), tall = font.SamplesTall();
    const int topRows = tall / 2;
    const float carry = carried[c + 1];
    float halfTone[kCellHalves] = {};
    for (int j = 0; j < tall; ++j) {
        const int h = j < topRows ? 0 : 1;
        for (int i = 0; i < wide; ++i) {
            const float tone = band.At(j, c * wide + i);
            halfTone[h] += tone;
            // Carried tone goes into the target only; halfTone keeps the picture's own tone, so
            // the carry is counted once in the error below.
            target[j * wide + i] = tone + carry + carriedAlong[h];
        }
    }
    float reached = 0;
    float rowsReached[kMaxSamplesTall];
    choice.count = font.ChooseMarksByRow(target, choice.marks, reached, rowsReached);

    // What each half falls short of, and the cell as a whole, each sample
    // row counting alike.
    const int halfRows[kCellHalves] = {topRows, tall - topRows};
    float halfError[kCellHalves], error = 0;
    for (int h = 0; h < kCellHalves; ++h) {
        if (halfRows[h] == 0) continue;  // a cell one sample tall has a bottom only
        float got = 0;
        for (int j = h == 0 ? 0 : topRows; j < (h == 0 ? topRows : tall); ++j) got += rowsReached[j];
        // With four rows in the half, a mean tone of 0.5, 0.4 reached in each row and 0.05 carried
        // in: (2.0 - 1.6) / 4 + 0.05 = 0.15 still owed.
        halfError[h] = (halfTone[h] / static_cast<float>(wide) - got) / static_cast<float>(halfRows[h]) + carry +
                       carriedAlong[h];
        error += halfError[h] * static_cast<float>(halfRows[h]) / static_cast<float>(tall);
    }
    for (int h = 0; h < kCellHalves; ++h) {
        const float own = halfRows[h] > 0 ? halfError[h] - error : 0.0f;
        // Half errors of 0.3 and 0.1 over equal rows give error 0.2, so the halves pass on 0.25
        // and 0.15, each times 7/16.
        carriedAlong[h] = std::clamp(error + kOwnHalfShare * own, -kMostCarried, kMostCarried) * (7.0f / 16);
    }
    error = std::clamp(error, -kMostCarried, kMostCarried);
    // Indexes are shifted by one, so this is the cell below and to the left; for c = 0 it lands in
    // the spare slot.
    carriedNext[c] += error * (3.0f / 16);
    carriedNext[c + 1] += error * (5.0f / 16);
    carriedNext[c + 2] += error * (1.0f / 16);
}
