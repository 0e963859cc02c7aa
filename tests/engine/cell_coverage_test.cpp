// Speed mode's classifier: decided by the first test that holds, pixel by pixel.
#include <gtest/gtest.h>

#include <random>

#include "cell_coverage.h"
#include "test_images.h"

namespace {

wxImage WhiteWithDark(std::initializer_list<std::pair<int, int>> dark)
{
    wxImage cell = FilledImage(20, 20, 255, 255, 255);
    for (auto [x, y] : dark) cell.SetRGB(x, y, 0, 0, 0);
    return cell;
}

TEST(ClassifyCellCoverage, DocumentedCells)
{
    const struct {
        const char* name;
        wxImage cell;
        CellCoverage expected;
    } cases[] = {
        {"white", FilledImage(20, 20, 255, 255, 255), CellCoverage::Blank},
        {"black", FilledImage(20, 20, 0, 0, 0), CellCoverage::Solid},
        {"five dark pixels", WhiteWithDark({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {19, 19}}), CellCoverage::Blank},
        {"six dark at the start", WhiteWithDark({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), CellCoverage::Mixed},
        {"six dark in the last row", WhiteWithDark({{0, 19}, {1, 19}, {2, 19}, {3, 19}, {4, 19}, {5, 19}}),
         CellCoverage::Blank},
        {"pure red", FilledImage(20, 20, 255, 0, 0), CellCoverage::Blank},
        {"pure green", FilledImage(20, 20, 0, 255, 0), CellCoverage::Solid},
        {"pure blue", FilledImage(20, 20, 0, 0, 255), CellCoverage::Solid},
        {"no pixels", wxImage(0, 0), CellCoverage::Mixed},
        {"one dark pixel", FilledImage(1, 1, 0, 0, 0), CellCoverage::Solid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyCellCoverage(c.cell), c.expected) << c.name;
        if (c.cell.IsOk() && c.cell.GetWidth() == 20 && c.cell.GetHeight() == 20) {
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
        wxImage cell = darkBase ? FilledImage(20, 20, 10, 10, 10) : FilledImage(20, 20, 255, 255, 255);
        const int n = i % 5 == 0 ? 200 : count(rng);
        for (int k = 0; k < n; ++k) {
            const int p = pos(rng);
            const bool dark = !darkBase;
            cell.SetRGB(p % 20, p / 20, dark ? grey(rng) : 255, 0, 0);
        }
        ASSERT_EQ(ClassifyCellCoverage(DarkRows(cell)), ClassifyCellCoverage(cell)) << "cell " << i;
    }
}

}  // namespace
