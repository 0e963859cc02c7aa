#include "prepared_size.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cell_geometry.h"

namespace {

// The white border the run adds: columns on both sides, rows below only.
constexpr int kBorderColumns = 20;
constexpr int kBorderRows = 10;

int CeilDiv(std::int64_t a, std::int64_t b) { return static_cast<int>((a + b - 1) / b); }

// a * b / c rounded half up, for the side the factor does not fix.
int ScaledSide(int side, int to, int from)
{
    const std::int64_t scaled = (2 * static_cast<std::int64_t>(side) * to + from) / (2 * static_cast<std::int64_t>(from));
    return static_cast<int>(std::max<std::int64_t>(1, scaled));
}

// The grid's steps: the sliders', or with a font its samples per cell.
int StepX(const RunOptions& grid) { return grid.font ? grid.font->SamplesWide() : CellStepX(grid.widthSlider); }
int StepY(const RunOptions& grid) { return grid.font ? grid.font->SamplesTall() : RowStep(grid.heightSlider); }

// With a font, a prepared pixel is one sample, drawn SampleAspect() times as
// high as wide: the picture's height is scaled by the width's factor over
// that, so that the text has the picture's proportions. The height is then
// rounded to whole lines of text (border included), since a last line is
// drawn whole however little of it the picture fills.
PictureSize FontPictureSize(int width, int height, int widest, int highest, const RunOptions& grid)
{
    const double tallness = static_cast<double>(height) / (width * grid.font->SampleAspect());
    const int border = grid.prepare.border ? kBorderRows : 0;
    const int tall = grid.font->SamplesTall();
    auto wholeLines = [&](double h) {
        const long lines = std::max(1L, std::lround((h + border) / tall));
        return std::max(1, static_cast<int>(lines * tall) - border);
    };
    if (widest <= 0 && highest <= 0) widest = width;
    if (highest <= 0 || (widest > 0 && widest * tallness <= highest))
        return {std::max(1, widest), std::min(wholeLines(widest * tallness), highest > 0 ? highest : INT_MAX)};
    return {std::max(1, static_cast<int>(std::lround(highest / tallness))), std::max(1, highest)};
}

}  // namespace

int RunColumns(int pictureWidth, const RunOptions& grid)
{
    return CeilDiv(pictureWidth + (grid.prepare.border ? kBorderColumns : 0), StepX(grid));
}

int RunRows(int pictureHeight, const RunOptions& grid)
{
    return CeilDiv(pictureHeight + (grid.prepare.border ? kBorderRows : 0), StepY(grid));
}

int FewestColumns(const RunOptions& grid) { return RunColumns(1, grid); }

PictureSize PreparedPictureSize(int width, int height, const PreparationOptions& options, const RunOptions& grid)
{
    // The widest picture with N clusters per row fills the last one exactly:
    // its right edge (border included) falls on N steps.
    const int widest =
        options.columns > 0 ? options.columns * StepX(grid) - (grid.prepare.border ? kBorderColumns : 0) : 0;
    const int highest = options.rows > 0 ? options.rows * StepY(grid) - (grid.prepare.border ? kBorderRows : 0) : 0;
    if (grid.font) return FontPictureSize(width, height, widest, highest, grid);
    if (widest <= 0 && highest <= 0) return {width, height};
    const bool widthDecides =
        highest <= 0 || (widest > 0 && static_cast<std::int64_t>(widest) * height <= static_cast<std::int64_t>(highest) * width);
    if (widthDecides) return {std::max(1, widest), ScaledSide(height, widest, width)};
    return {ScaledSide(width, highest, height), std::max(1, highest)};
}

double ProportionSpacingPx(int width, int height, PictureSize prepared, const FontCells& font)
{
    const TextSetting& setting = font.Setting();
    if (width <= 0 || height <= 0 || prepared.width <= 0 || prepared.height <= 0 || setting.advancePx <= 0)
        return 0;
    const double lines = static_cast<double>(prepared.height) / font.SamplesTall();
    const double clusters = static_cast<double>(prepared.width) / font.SamplesWide();
    const double wanted = static_cast<double>(width) / height * lines * setting.lineHeightPx / clusters;
    // Whole lines put a picture of two lines or more at most half a line off,
    // which a quarter of the advance makes up. A one-line sliver needs more,
    // and gets no more: clusters pushed further apart or together would
    // part with white gaps or run their ink into each other, tones the
    // model never drew.
    const double limit = setting.advancePx / 4;
    const double spacing = std::clamp(wanted - setting.advancePx, -limit, limit);
    return std::round(spacing * 10000) / 10000;
}

TextSetting RunTextSetting(int width, int height, PictureSize prepared, const FontCells& font)
{
    TextSetting setting = font.Setting();
    setting.letterSpacingPx = ProportionSpacingPx(width, height, prepared, font);
    return setting;
}
