// The preparation stage: sizes in characters on every grid, exact area
// averaging, laying over white, Otsu's level, dithering worked by hand,
// lengths as sites count them, and fitting a length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "area_scale.h"
#include "black_white.h"
#include "conversion_run.h"
#include "fit_length.h"
#include "prepare_picture.h"
#include "picture_rows.h"
#include "prepared_size.h"
#include "test_images.h"
#include "text_length.h"

namespace {

RunOptions Grid(int widthSlider, int heightSlider, bool border)
{
    RunOptions grid;
    grid.widthSlider = widthSlider;
    grid.heightSlider = heightSlider;
    grid.prepare.border = border;
    return grid;
}

// A picture of grey levels, one row a string of values.
Picture GreyPicture(const std::vector<std::vector<int>>& rows)
{
    Picture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const auto v = static_cast<unsigned char>(rows[y][x]);
            PaintRect(picture, x, y, 1, 1, v, v, v);
        }
    return picture;
}

// The picture's red channel, row by row (the results here are grey).
std::vector<std::vector<int>> Reds(const Picture& picture)
{
    std::vector<std::vector<int>> rows(picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) rows[y].push_back(picture.Row(y)[3 * x]);
    return rows;
}

Picture OverWhiteScaled(const Picture& picture, PictureSize size)
{
    WholePictureRows rows(picture);
    return OverWhiteScaled(rows, size);
}

Picture PreparePicture(const Picture& picture, const PreparationOptions& options, const RunOptions& grid)
{
    WholePictureRows rows(picture);
    return PreparePicture(rows, options, grid);
}

TEST(PreparedSize, EveryColumnCountIsMetExactlyOnEveryGrid)
{
    // Landscape, portrait, a strip and a single pixel, shrunk and enlarged.
    const int pictures[][2] = {{4000, 3000}, {300, 2000}, {5000, 1}, {1, 1}, {97, 13}};
    for (const RunOptions& grid : {Grid(180, 180, true), Grid(90, 90, true), Grid(130, 110, false)})
        for (const auto& p : pictures)
            for (int columns = FewestColumns(grid); columns <= 400; ++columns) {
                PreparationOptions options;
                options.columns = columns;
                const PictureSize size = PreparedPictureSize(p[0], p[1], options, grid);
                ASSERT_EQ(RunColumns(size.width, grid), columns) << p[0] << "x" << p[1] << " slider " << grid.widthSlider;
                ASSERT_GE(size.height, 1);
                // The next pixel of width would start another column.
                ASSERT_EQ(RunColumns(size.width + 1, grid), columns + 1);
            }
}

TEST(PreparedSize, RowsLimitAndBothFitInside)
{
    struct Case {
        int width, height, columns, rows;
        int wantWidth, wantHeight;
    } cases[] = {
        // 80 columns at a step of 6 with the border: 460 pixels; height by the same factor, rounded.
        {4000, 3000, 80, 0, 460, 345},
        // 10 rows of 20 with the border below: 190 pixels high.
        {4000, 3000, 0, 10, 253, 190},
        // Both: the height limits this landscape picture, the width that tall one.
        {4000, 3000, 80, 10, 253, 190},
        {1000, 4000, 20, 100, 100, 400},
        // Half a pixel rounds up.
        {3, 1, 0, 0, 3, 1},
        {2, 3, 0, 1, 7, 10},
    };
    for (const Case& c : cases) {
        PreparationOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        const PictureSize size = PreparedPictureSize(c.width, c.height, options, Grid(180, 180, true));
        EXPECT_EQ(size.width, c.wantWidth) << c.width << "x" << c.height << " " << c.columns << "/" << c.rows;
        EXPECT_EQ(size.height, c.wantHeight) << c.width << "x" << c.height << " " << c.columns << "/" << c.rows;
        if (c.rows) {
            EXPECT_LE(RunRows(size.height, Grid(180, 180, true)), c.rows);
        }
    }
    EXPECT_EQ(FewestColumns(Grid(180, 180, true)), 4);   // 21 pixels at 6
    EXPECT_EQ(FewestColumns(Grid(90, 180, true)), 2);    // 21 pixels at 15
    EXPECT_EQ(FewestColumns(Grid(180, 180, false)), 1);
}

namespace {

// Cells of two samples across and three down, each sample 4 x 6 pixels as
// rendered: a cluster 8 pixels wide, a line 18 high.
class FourBySixFont : public FontCells {
public:
    FourBySixFont() : setting_{"Four By Six", 16, 18, 14, 8.0} {}
    int SamplesWide() const override { return 2; }
    int SamplesTall() const override { return 3; }
    double SampleAspect() const override { return 6.0 / 4.0; }
    int ChooseMarks(const float*, char16_t*, float& reached) const override { return reached = 0, 0; }
    const TextSetting& Setting() const override { return setting_; }

private:
    TextSetting setting_;
};

}  // namespace

TEST(PreparedSize, SpacingMakesUpWhatWholeLinesTakeOrAddWithinAQuarterOfTheAdvance)
{
    const FourBySixFont font;
    const double limit = font.Setting().advancePx / 4;
    const struct {
        const char* shape;
        int width, height;
        bool border;
        double least, most;  // the spacing's range
    } cases[] = {
        // 40 lines exactly: no spacing, the page as without it.
        {"whole lines", 160, 180, false, 0, 0},
        // 13.16 lines drawn as 13: a little narrower.
        {"13.16 lines", 400, 148, false, -0.2, -0.01},
        // 13.5 lines drawn as 14: wider.
        {"13.5 lines", 640, 243, false, 0.01, 0.4},
        // 1.46 lines drawn as one would need a third off the advance.
        {"a line and a half, less", 1000, 41, false, -limit, -limit},
        // A sliver of a line drawn as a whole one.
        {"a sliver", 1000, 4, false, limit, limit},
        {"a sliver, with the border", 1000, 4, true, limit, limit},
    };
    for (const auto& c : cases) {
        RunOptions grid;
        grid.prepare.border = c.border;
        grid.font = &font;
        PreparationOptions options;
        options.columns = 80;
        const PictureSize prepared = PreparedPictureSize(c.width, c.height, options, grid);
        const double spacing = ProportionSpacingPx(c.width, c.height, prepared, font);
        EXPECT_GE(spacing, c.least) << c.shape;
        EXPECT_LE(spacing, c.most) << c.shape;
        // As a page writes it: to 1/10000 pixel.
        EXPECT_EQ(std::round(spacing * 10000), spacing * 10000) << c.shape;
        // Unless held at the limit, the text is as wide over its height as
        // the picture.
        if (std::abs(spacing) < limit) {
            const double textWidth = prepared.width / 2.0 * (8 + spacing);
            const double textHeight = prepared.height / 3.0 * 18;
            EXPECT_NEAR(textWidth / textHeight, static_cast<double>(c.width) / c.height, 1e-3) << c.shape;
        }
        EXPECT_EQ(RunTextSetting(c.width, c.height, prepared, font).letterSpacingPx, spacing) << c.shape;
    }
    // Nothing to give proportions to.
    EXPECT_EQ(ProportionSpacingPx(0, 10, {160, 30}, font), 0);
    EXPECT_EQ(ProportionSpacingPx(160, 120, {160, 0}, font), 0);
}

TEST(AreaScale, EachNewPixelIsTheWeightedMeanRoundedHalfUp)
{
    struct Case {
        std::vector<std::vector<int>> source;
        PictureSize size;
        std::vector<std::vector<int>> want;
    } cases[] = {
        {{{0, 1}, {0, 0}}, {1, 1}, {{0}}},                   // 0.25
        {{{0, 1}, {1, 0}}, {1, 1}, {{1}}},                   // 0.5 rounds up
        {{{10, 20, 40}}, {2, 1}, {{13, 33}}},                // (10 + 20/2) / 1.5 = 13.3 and (20/2 + 40) / 1.5 = 33.3
        {{{0, 90}}, {3, 1}, {{0, 45, 90}}},                  // the middle pixel straddles both
        {{{200}}, {2, 2}, {{200, 200}, {200, 200}}},         // enlarging one pixel
        // Each new pixel covers 1.5 old ones: (0 + 255 / 2) / 1.5 = 85, (255 + 0 / 2) / 1.5 = 170.
        {{{0, 255, 0, 255, 0, 255}}, {4, 1}, {{85, 85, 170, 170}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Reds(OverWhiteScaled(GreyPicture(c.source), c.size)), c.want);
}

TEST(AreaScale, TransparencyIsLaidOverWhiteBeforeAveraging)
{
    Picture picture = FilledPicture(2, 1, 0, 0, 0);
    picture.alpha = {0,     // fully transparent black: white
                     128};  // half transparent black: (255 * 127 + 127) / 255 = 127
    EXPECT_EQ(Reds(OverWhiteScaled(picture, {2, 1})), (std::vector<std::vector<int>>{{255, 127}}));
    // Averaged after laying over white: (255 + 127) / 2 = 191, not a dark edge.
    EXPECT_EQ(Reds(OverWhiteScaled(picture, {1, 1})), (std::vector<std::vector<int>>{{191}}));

    Picture masked = FilledPicture(2, 1, 7, 8, 9);
    PaintRect(masked, 1, 0, 1, 1, 0, 0, 0);
    masked.hasMask = true;
    masked.maskRed = 7;
    masked.maskGreen = 8;
    masked.maskBlue = 9;
    const Picture flat = OverWhiteScaled(masked, {2, 1});
    EXPECT_FALSE(flat.hasMask);
    EXPECT_EQ(Reds(flat), (std::vector<std::vector<int>>{{255, 0}}));
}

TEST(BlackWhite, OtsuLevel)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> counts;  // (grey level, pixels)
        int want;
    } cases[] = {
        {"one grey level", {{90, 50}}, 128},
        {"an empty picture", {}, 128},
        // Every k from 40 to 199 splits the same way: the first one wins.
        {"two levels tie across the gap", {{40, 10}, {200, 10}}, 41},
        {"black and white", {{0, 3}, {255, 5}}, 1},
        // Three levels: splitting off the lone dark level separates more.
        {"a far dark level", {{10, 10}, {200, 10}, {220, 10}}, 11},
        {"a far light level", {{10, 10}, {30, 10}, {250, 10}}, 31},
    };
    for (const Case& c : cases) {
        LumaHistogram histogram{};
        for (const auto& [level, pixels] : c.counts) histogram[level] = pixels;
        EXPECT_EQ(OtsuThreshold(histogram), c.want) << c.what;
    }
}

TEST(BlackWhite, StretchForAFontSpreadsTheMiddleAndKeepsSparseInksShades)
{
    // Pictures one pixel high; each case gives (grey, pixels) runs and what
    // the stretch clipping a tenth at either end makes of some levels.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> counts;
        std::vector<std::pair<int, int>> want;  // (grey in, grey out)
    } cases[] = {
        // 100 pixels over ten levels: the darkest and the lightest ten go
        // to black and white, 40..180 spans the range.
        {"a photograph's spread",
         {{20, 10}, {40, 10}, {60, 10}, {80, 10}, {100, 10}, {120, 10}, {140, 10}, {160, 10}, {180, 10}, {200, 10}},
         {{20, 0}, {40, 0}, {100, 109}, {180, 255}, {200, 255}}},
        // Four pixels of ink on white, less than the tenth: half the ink
        // becomes black, the palest keeps a shade, darker than it was.
        {"thin lines on white",
         {{100, 1}, {150, 1}, {200, 1}, {240, 1}, {255, 96}},
         {{100, 0}, {200, 0}, {240, 185}, {255, 255}}},
        {"one grey level", {{90, 50}}, {{90, 90}}},
    };
    for (const Case& c : cases) {
        int width = 0;
        for (const auto& [level, pixels] : c.counts) width += pixels;
        Picture picture(width, 1);
        int x = 0;
        for (const auto& [level, pixels] : c.counts)
            for (int k = 0; k < pixels; ++k, ++x)
                for (int ch = 0; ch < 3; ++ch) picture.rgb[x * 3 + ch] = static_cast<unsigned char>(level);
        Picture stretched = picture;
        StretchGrey(stretched, 0.10);
        for (const auto& [in, out] : c.want) {
            int at = 0;
            while (at + 1 < width && picture.rgb[at * 3] != in) ++at;
            ASSERT_EQ(picture.rgb[at * 3], in) << c.what;
            EXPECT_EQ(stretched.rgb[at * 3], out) << c.what << ": grey " << in;
        }
    }
}

TEST(BlackWhite, DitheringWorkedByHand)
{
    // Grey 100 everywhere, 3 x 2. Row 0: 100 is black, error 100: right
    // 700/16 = 43, below-left 18 (past the left edge: dropped), below 31,
    // below-right 100 - 43 - 18 - 31 = 8.
    // x1: 100 + 43 = 143, white, error -112: right -49, below-left -21,
    // below -35, below-right -7.  x2: 100 - 49 = 51, black, error 51:
    // right (dropped) 22, below-left 9, below 15, below-right (dropped) 5.
    // Row 1 starts with x0 100 + 31 - 21 = 110 black (error 110: right 48);
    // x1 100 + 8 - 35 + 9 + 48 = 130 white (error -125: right -875/16
    // cut toward zero, -54); x2 100 - 7 + 15 - 54 = 54 black.
    PreparationOptions options;
    options.tone = ToneMode::Dither;
    const Picture grey = GreyPicture({{100, 100, 100}, {100, 100, 100}});
    EXPECT_EQ(Reds(ToneMapped(grey, options)), (std::vector<std::vector<int>>{{0, 255, 0}, {0, 255, 0}}));
    // One row of 100: 100 black (right 43), 143 white (right -49), 51 black
    // (right 22), 122 black (right 854/16 = 53), 153 white.
    EXPECT_EQ(Reds(ToneMapped(GreyPicture({{100, 100, 100, 100, 100}}), options)),
              (std::vector<std::vector<int>>{{0, 255, 0, 0, 255}}));
    options.invert = true;
    EXPECT_EQ(Reds(ToneMapped(grey, options)), (std::vector<std::vector<int>>{{255, 0, 255}, {255, 0, 255}}));
}

TEST(BlackWhite, ThresholdOnLumaAndInvert)
{
    // Luma of pure red, green and blue: 76, 150, 29.
    Picture colours(3, 1);
    PaintRect(colours, 0, 0, 1, 1, 255, 0, 0);
    PaintRect(colours, 1, 0, 1, 1, 0, 255, 0);
    PaintRect(colours, 2, 0, 1, 1, 0, 0, 255);
    struct Case {
        ToneMode tone;
        int level;
        bool invert;
        std::vector<int> want;
    } cases[] = {
        {ToneMode::Threshold, 76, false, {255, 255, 0}},
        {ToneMode::Threshold, 77, false, {0, 255, 0}},
        {ToneMode::Threshold, 151, true, {255, 255, 255}},
        {ToneMode::Colour, 0, true, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        PreparationOptions options;
        options.tone = c.tone;
        options.threshold = c.level;
        options.invert = c.invert;
        EXPECT_EQ(Reds(ToneMapped(colours, options))[0], c.want) << c.level;
    }
}

TEST(PreparePicture, OnlyWhatIsAskedFor)
{
    EXPECT_TRUE(PreparationOptions().IsIdentity());
    const Picture photo = DrawnPicture(640, 480, 3);
    PreparationOptions options;
    options.columns = 80;
    const Picture scaled = PreparePicture(photo, options, RunOptions());
    EXPECT_EQ(scaled.width, 460);
    EXPECT_EQ(scaled.height, 345);
    EXPECT_FALSE(scaled.HasAlpha());
    options.tone = ToneMode::Automatic;
    const Picture blackWhite = PreparePicture(photo, options, RunOptions());
    int black = 0;
    for (int i = 0; i < 460 * 345; ++i) {
        const unsigned char v = blackWhite.rgb[3 * i];
        ASSERT_TRUE(v == 0 || v == 255);
        black += v == 0;
    }
    // A photograph has both.
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 460 * 345);
}

TEST(TextLength, AsSitesCountIt)
{
    struct Case {
        std::u32string text;
        std::size_t points, units, clusters;
    } cases[] = {
        {U".\u0350\u0351.<br/>", 9, 9, 7},
        {U"\u00a0\u033f\u033f\n-", 5, 5, 3},
        {U"\U0001F600\u0300", 2, 3, 1},  // U+1F600 is two UTF-16 units
        {U"\u0300.", 2, 2, 2},  // a mark with nothing before it counts
        {std::u32string(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLength(c.text, LengthUnit::CodePoints), c.points);
        EXPECT_EQ(TextLength(c.text, LengthUnit::Utf16), c.units);
        EXPECT_EQ(TextLength(c.text, LengthUnit::Clusters), c.clusters);
    }
}

TEST(FitLength, LargestCountThatFits)
{
    struct Case {
        int fewest, most, limit;  // fits: count * count <= limit
        int want;
    } cases[] = {
        {4, 400, 6400, 80}, {4, 400, 6399, 79}, {4, 400, 15, 0}, {4, 400, 16, 4}, {4, 50, 1000000, 50}, {4, 4, 16, 4},
    };
    for (const Case& c : cases) {
        int asked = 0;
        EXPECT_EQ(LargestFitting(c.fewest, c.most, [&](int n) { ++asked; return n * n <= c.limit; }), c.want);
        EXPECT_LE(asked, 10);
    }
}

}  // namespace
