// The run with a font: each cell of the font's sample grid becomes one
// cluster, the rows end as in every run, and tones between the font's
// clusters come out as a mix of them. A stand-in font with two clusters
// (the root alone, or the root and one mark) shows what the run does with
// any font.
#include <algorithm>

#include <gtest/gtest.h>

#include "conversion_run.h"
#include "picture_rows.h"
#include "test_images.h"

namespace {

constexpr char16_t kMark = 0x0336;

// Two samples across, three down; a cell is dark (one mark) when its mean
// tone is at least one half.
class TwoToneFont : public SixSampleFont {
public:
    TwoToneFont() : SixSampleFont("Two Tone") {}
    int ChooseMarks(const float* target, char16_t* marks, float& reached) const override
    {
        float sum = 0;
        for (int s = 0; s < 6; ++s) sum += target[s];
        const bool dark = sum / 6 >= 0.5f;
        if (dark) marks[0] = kMark;
        reached = dark ? 1.0f : 0.0f;
        return dark ? 1 : 0;
    }
};

struct FontRunResult {
    std::u32string text;
    ScriptedHost host;
    ConversionSettings settings;
};

// Two samples across, three down; one mark inks the top sample row, the
// other the two below it, each where its rows' target is at least one half.
class HalvesFont : public SixSampleFont {
public:
    static constexpr char16_t kTop = 0x0305, kBottom = 0x0332;
    HalvesFont() : SixSampleFont("Halves") {}
    int ChooseMarks(const float* target, char16_t* marks, float& reached) const override
    {
        float rows[3];
        return ChooseMarksByRow(target, marks, reached, rows);
    }
    int ChooseMarksByRow(const float* target, char16_t* marks, float& reached, float* rowsReached) const override
    {
        const bool top = (target[0] + target[1]) / 2 >= 0.5f;
        const bool bottom = (target[2] + target[3] + target[4] + target[5]) / 4 >= 0.5f;
        int count = 0;
        if (top) marks[count++] = kTop;
        if (bottom) marks[count++] = kBottom;
        rowsReached[0] = top ? 1.0f : 0.0f;
        rowsReached[1] = rowsReached[2] = bottom ? 1.0f : 0.0f;
        reached = (rowsReached[0] + rowsReached[1] + rowsReached[2]) / 3;
        return count;
    }
};

FontRunResult Convert(const Picture& picture, bool block, const FontCells& font)
{
    RunOptions options{{false, false}, 180, 180};
    options.font = &font;
    FontRunResult run;
    run.host.block = block;
    WholePictureRows rows(picture);
    RunConversion(rows, options, run.settings, run.host);
    run.text = run.settings.text;
    return run;
}

FontRunResult Convert(const Picture& picture, bool block)
{
    static const TwoToneFont font;
    return Convert(picture, block, font);
}

int Marks(const std::u32string& text, char32_t mark = kMark)
{
    int n = 0;
    for (char32_t c : text) n += c == mark;
    return n;
}

TEST(FontRun, EveryCellOfTheSampleGridIsOneClusterAndRowsEndAsInEveryRun)
{
    // 5 x 4 pixels on a 2 x 3 grid: 3 cells a row (the last half outside),
    // 2 rows (the last two thirds outside, which counts as white).
    Picture black = FilledPicture(5, 4, 0, 0, 0);
    const FontRunResult block = Convert(black, true);
    EXPECT_EQ(block.host.geometry.cellsPerRow, 3);
    EXPECT_EQ(block.host.geometry.rowCount, 2);
    const std::u32string dark = {U'.', static_cast<char32_t>(kMark)};
    // The last cell of the first row is half outside: mean 1/2, still dark.
    // The second row has one row of three inside: mean 1/3, light.
    EXPECT_EQ(block.text, dark + dark + dark + U"<br/>" + U"...<br/>");
    // Without block mode the light cells at the ends of rows are trimmed.
    EXPECT_EQ(Convert(black, false).text, dark + dark + dark + U"<br/>" + U"<br/>");
}

TEST(FontRun, GreyBetweenTheClustersComesOutAsTheirMix)
{
    // A tone the font cannot make is carried on to the neighbours, so the
    // share of dark cells follows the grey; without it every cell of a
    // grey lighter than one half would be light.
    const struct {
        unsigned char grey;
        double darkShare;
    } cases[] = {{255, 0.0}, {191, 0.25}, {128, 0.5}, {64, 0.75}, {0, 1.0}};
    for (const auto& c : cases) {
        Picture picture = FilledPicture(80, 60, c.grey, c.grey, c.grey);
        const FontRunResult run = Convert(picture, true);
        const int cells = run.host.geometry.cellsPerRow * run.host.geometry.rowCount;
        EXPECT_NEAR(static_cast<double>(Marks(run.text)) / cells, c.darkShare, 0.03) << int(c.grey);
    }
}

TEST(FontRun, EachHalfOfALineFollowsItsOwnTone)
{
    // Lines whose top is lighter than their bottom, in a font that inks the
    // halves apart: what the top falls short of is carried along in the top
    // and what the bottom overshoots in the bottom, so each half's share of
    // inked cells follows its tone. Carried for the cells as a whole, the
    // top's shortfall was made up by the bottom (shares 0.17 and 0.71).
    const unsigned char topGrey = 153, bottomGrey = 102;  // darkness 0.4 and 0.6
    Picture picture(80, 30);
    for (int y = 0; y < picture.height; ++y)
        std::fill_n(&picture.rgb[static_cast<std::size_t>(y) * picture.width * 3], picture.width * 3,
                    y % 3 == 0 ? topGrey : bottomGrey);
    static const HalvesFont font;
    const FontRunResult run = Convert(picture, true, font);
    const double cells = run.host.geometry.cellsPerRow * run.host.geometry.rowCount;
    EXPECT_NEAR(Marks(run.text, HalvesFont::kTop) / cells, 0.4, 0.1);
    EXPECT_NEAR(Marks(run.text, HalvesFont::kBottom) / cells, 0.6, 0.1);
}

TEST(FontRun, TotalsCountRootsAndMarks)
{
    const FontRunResult run = Convert(FilledPicture(8, 6, 0, 0, 0), true);
    EXPECT_EQ(run.settings.markTotal, 8);
    EXPECT_EQ(run.settings.charTotal, 16);
    ASSERT_FALSE(run.host.progress.empty());
    EXPECT_EQ(run.host.progress.back().progressUnits, 8 * 6);
}

}  // namespace
