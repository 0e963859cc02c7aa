// The cell functions over a cell's pixels: the watch-mode walk and the
// tests look at cells as pictures; the run itself works on bits.
#include <algorithm>

#include "cell_coverage.h"
#include "cell_mask.h"
#include "cell_stacking.h"

namespace {

// Both bit rows of a cell; pixels beyond the image stay clear.
void CellBits(const Picture& cell, CellRows& ink, CellRows& dark)
{
    ink.fill(0);
    dark.fill(0);
    if (!cell.IsOk()) return;
    const int width = std::min(cell.width, kCellSize);
    const int height = std::min(cell.height, kCellSize);
    const std::size_t stride = 3 * static_cast<std::size_t>(cell.width);
    const unsigned char* data = cell.rgb.data();
    if (cell.width == kCellSize) {
        // The rows of a 20 pixel wide cell follow each other: test them as
        // one run of pixels and cut that into rows.
        constexpr int kWords = (kCellSize * kCellSize + 63) / 64;
        std::uint64_t i[kWords + 1] = {}, d[kWords + 1] = {};
        PixelRowBits(data, kCellSize * height, i, d);
        for (int y = 0; y < height; ++y) {
            const int bit = y * kCellSize, word = bit >> 6, shift = bit & 63;
            auto row = [&](const std::uint64_t* w) {
                std::uint64_t v = w[word] >> shift;
                if (shift > 64 - kCellSize) v |= w[word + 1] << (64 - shift);
                return static_cast<std::uint32_t>(v & ((1u << kCellSize) - 1));
            };
            ink[y] = row(i);
            dark[y] = row(d);
        }
        return;
    }
    for (int y = 0; y < height; ++y) {
        std::uint64_t i, d;
        PixelRowBits(data + y * stride, width, &i, &d);
        ink[y] = static_cast<std::uint32_t>(i);
        dark[y] = static_cast<std::uint32_t>(d);
    }
}

}  // namespace

CellRows InkRows(const Picture& cell)
{
    CellRows ink, dark;
    CellBits(cell, ink, dark);
    return ink;
}

CellRows DarkRows(const Picture& cell)
{
    CellRows ink, dark;
    CellBits(cell, ink, dark);
    return dark;
}

CellCoverage ClassifyCellCoverage(const Picture& cell)
{
    if (!cell.IsOk()) return CellCoverage::Mixed;
    return ClassifyPixels(cell.rgb.data(), static_cast<long>(cell.Pixels()));
}

std::u32string StackCellMarks(const Picture& cell, ConversionSettings& settings, RunHost* host)
{
    if (settings.watchGrow) return StackCellMarksLiteral(cell, settings, host);
    std::u32string result;
    AppendStackedCell(result, InkRows(cell), settings);
    return result;
}

std::u32string StackCellMarksLiteral(const Picture& cell, ConversionSettings& settings, RunHost* host)
{
    const InkTest inked = [](const void* picture, int x, int y) {
        const unsigned char* p = static_cast<const Picture*>(picture)->Row(y) + 3 * static_cast<std::size_t>(x);
        return p[0] < 255 && p[1] < 255 && p[2] < 255;
    };
    const int width = cell.IsOk() ? cell.width : 0;
    const int height = cell.IsOk() ? cell.height : 0;
    return WalkStampTexts(inked, &cell, width, height, settings, host);
}
