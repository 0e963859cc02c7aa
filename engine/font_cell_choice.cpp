#include "font_cell_choice.h"

#include <algorithm>

#include "picture.h"

ToneBand::ToneBand(int rows, int paddedWidth)
    : paddedWidth_(paddedWidth), rows_(rows), tones_(static_cast<std::size_t>(rows) * paddedWidth)
{
}

void ToneBand::Load(PreparedSource& source, int top, int height, unsigned char* scratch)
{
    std::fill(tones_.begin(), tones_.end(), 0.0f);
    for (int r = 0; r < rows_ && top + r < height; ++r) {
        const PreparedRow row = source.Row(top + r, scratch);
        float* out = &tones_[static_cast<std::size_t>(r) * paddedWidth_ + row.offset];
        const unsigned char* p = row.rgb;
        for (int x = 0; x < row.pixels; ++x, p += 3) out[x] = (255 - Luma(p)) * (1.0f / 255);
    }
}

void ChooseCell(const FontCells& font, const ToneBand& band, int c, float* carried, float* carriedNext,
                float* target, CellChoice& choice)
{
    const int wide = font.SamplesWide(), tall = font.SamplesTall();
    float sum = 0;
    const float carry = carried[c + 1];
    for (int j = 0; j < tall; ++j)
        for (int i = 0; i < wide; ++i) {
            const float tone = band.At(j, c * wide + i);
            sum += tone;
            target[j * wide + i] = tone + carry;
        }
    float reached = 0;
    choice.count = font.ChooseMarks(target, choice.marks, reached);
    const float error =
        std::clamp(sum / static_cast<float>(wide * tall) + carry - reached, -kMostCarried, kMostCarried);
    carried[c + 2] += error * (7.0f / 16);
    carriedNext[c] += error * (3.0f / 16);
    carriedNext[c + 1] += error * (5.0f / 16);
    carriedNext[c + 2] += error * (1.0f / 16);
}
