// Speed mode's classifier: decided by the first test that holds, pixel by pixel.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cell_coverage.h"
#include "cell_mask.h"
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

// A row's bits, however many pixels it has and wherever a word of 64 or a
// group of 16 ends: ink where no channel is 255, dark where red is below it,
// each channel tested on its own.
TEST(PixelRowBits, EveryPixelAsItsChannelsSay)
{
    std::mt19937 rng(11);
    const unsigned char levels[] = {0, 128, 254, 255, 255, 255};
    std::uniform_int_distribution<int> level(0, 5);
    for (int pixels : {1, 15, 16, 17, 47, 48, 63, 64, 65, 79, 130, 257}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(pixels));
            for (unsigned char& v : rgb) v = levels[level(rng)];
            const std::size_t words = (pixels + 63) / 64;
            // A word past the end stays as it was.
            std::vector<std::uint64_t> ink(words + 1, 0x5A5A), dark(words + 1, 0xA5A5);
            PixelRowBits(rgb.data(), pixels, ink.data(), dark.data());
            for (int x = 0; x < pixels; ++x) {
                const unsigned char* p = &rgb[3 * static_cast<std::size_t>(x)];
                const bool inked = p[0] < 255 && p[1] < 255 && p[2] < 255;
                ASSERT_EQ((ink[x / 64] >> (x % 64) & 1) != 0, inked) << pixels << " pixels, pixel " << x;
                ASSERT_EQ((dark[x / 64] >> (x % 64) & 1) != 0, p[0] < 255) << pixels << " pixels, pixel " << x;
            }
            if (pixels % 64) {
                EXPECT_EQ(ink[words - 1] >> (pixels % 64), 0u) << pixels;
                EXPECT_EQ(dark[words - 1] >> (pixels % 64), 0u) << pixels;
            }
            EXPECT_EQ(ink[words], 0x5A5Au) << pixels;
            EXPECT_EQ(dark[words], 0xA5A5u) << pixels;
        }
    }
}

}  // namespace
