#include "prepared_size.h"

#include <algorithm>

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

}  // namespace

int RunColumns(int pictureWidth, const RunOptions& grid)
{
    return CeilDiv(pictureWidth + (grid.prepare.border ? kBorderColumns : 0), CellStepX(grid.widthSlider));
}

int RunRows(int pictureHeight, const RunOptions& grid)
{
    return CeilDiv(pictureHeight + (grid.prepare.border ? kBorderRows : 0), RowStep(grid.heightSlider));
}

int FewestColumns(const RunOptions& grid) { return RunColumns(1, grid); }

PictureSize PreparedPictureSize(int width, int height, const PreparationOptions& options, const RunOptions& grid)
{
    // The widest picture with N clusters per row fills the last one exactly:
    // its right edge (border included) falls on N steps.
    const int widest = options.columns > 0
                           ? options.columns * CellStepX(grid.widthSlider) - (grid.prepare.border ? kBorderColumns : 0)
                           : 0;
    const int highest =
        options.rows > 0 ? options.rows * RowStep(grid.heightSlider) - (grid.prepare.border ? kBorderRows : 0) : 0;
    if (widest <= 0 && highest <= 0) return {width, height};
    const bool widthDecides =
        highest <= 0 || (widest > 0 && static_cast<std::int64_t>(widest) * height <= static_cast<std::int64_t>(highest) * width);
    if (widthDecides) return {std::max(1, widest), ScaledSide(height, widest, width)};
    return {ScaledSide(width, highest, height), std::max(1, highest)};
}
