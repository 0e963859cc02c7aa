// Speed mode's classifier: decided by the first test that holds, pixel by pixel.
#include <gtest/gtest.h>

#include <random>

#include "cell_coverage.h"
#include "test_images.h"

namespace {

Picture WhiteWithDark(std::initializer_list<std::pair<int, int>> dark)
{
    Picture cell = FilledPicture(20, 20, 255, 255, 255);
    for (auto [x, y] : dark) PaintRect(cell, x, y, 1, 1, 0, 0, 0);
    return cell;
}

TEST(ClassifyCellCoverage, DocumentedCells)
{
    const struct {
        const char* name;
        Picture cell;
        CellCoverage expected;
    } cases[] = {
        {"white", FilledPicture(20, 20, 255, 255, 255), CellCoverage::Blank},
        {"black", FilledPicture(20, 20, 0, 0, 0), CellCoverage::Solid},
        {"five dark pixels", WhiteWithDark({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {19, 19}}), CellCoverage::Blank},
        {"six dark at the start", WhiteWithDark({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), CellCoverage::Mixed},
        {"six dark in the last row", WhiteWithDark({{0, 19}, {1, 19}, {2, 19}, {3, 19}, {4, 19}, {5, 19}}),
         CellCoverage::Blank},
        {"pure red", FilledPicture(20, 20, 255, 0, 0), CellCoverage::Blank},
        {"pure green", FilledPicture(20, 20, 0, 255, 0), CellCoverage::Solid},
        {"pure blue", FilledPicture(20, 20, 0, 0, 255), CellCoverage::Solid},
        {"no pixels", Picture(), CellCoverage::Mixed},
        {"one dark pixel", FilledPicture(1, 1, 0, 0, 0), CellCoverage::Solid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyCellCoverage(c.cell), c.expected) << c.name;
        if (c.cell.IsOk() && c.cell.width == 20 && c.cell.height == 20) {
            EXPECT_EQ(ClassifyCellCoverage(DarkRows(c.cell)), c.expected) << c.name << " (bits)";
        }
    }
}

// The bit version skips rows that cannot decide; it must decide where the
// pixel scan does, wherever the few dark or light pixels lie.
TEST(ClassifyCellCoverage, BitScanEqualsPixelScan)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(0, 399), count(0, 12), grey(0, 254);
    for (int i = 0; i < 20000; ++i) {
        const bool darkBase = i % 2;
        Picture cell = darkBase ? FilledPicture(20, 20, 10, 10, 10) : FilledPicture(20, 20, 255, 255, 255);
        const int n = i % 5 == 0 ? 200 : count(rng);
        for (int k = 0; k < n; ++k) {
            const int p = pos(rng);
            const bool dark = !darkBase;
            PaintRect(cell, p % 20, p / 20, 1, 1, dark ? grey(rng) : 255, 0, 0);
        }
        ASSERT_EQ(ClassifyCellCoverage(DarkRows(cell)), ClassifyCellCoverage(cell)) << "cell " << i;
    }
}

}  // namespace
