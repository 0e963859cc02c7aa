// Cells and small pictures from arbitrary bytes and options. The fast paths
// must agree with the plain ones: bit-mask stacking with the literal walk
// over the stamp texts, the bit classifier with the pixel scan, and a whole
// run over banded bits with the same run walking cut-out cells one by one.
#include <cstdint>

#include "cell_coverage.h"
#include "cell_mask.h"
#include "cell_stacking.h"
#include "conversion_run.h"
#include "picture_rows.h"
#include "fuzz_support.h"

namespace {

const char32_t kFills[] = {U'.', U'\u00A0', U'-', U','};

// One byte a pixel: its low three bits put red, green or blue at 255, the
// rest give the other channels' value. Past the input the picture is white.
Picture CellPicture(int width, int height, const std::uint8_t* data, std::size_t size)
{
    Picture image(width, height);
    unsigned char* p = image.rgb.data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i, p += 3) {
        const std::uint8_t v = i < size ? data[i] : 0xFF;
        const unsigned char level = static_cast<unsigned char>((v >> 3) * 8);
        p[0] = (v & 1) ? 255 : level;
        p[1] = (v & 2) ? 255 : level;
        p[2] = (v & 4) ? 255 : level;
    }
    return image;
}

void CheckCell(const ByteOptions& o, const std::uint8_t* data, std::size_t size)
{
    const bool fullCell = o.Bit(3, 3);
    const int width = fullCell ? kCellSize : 1 + o.Byte(0) % kCellSize;
    const int height = fullCell ? kCellSize : 1 + o.Byte(1) % kCellSize;
    const Picture cell = CellPicture(width, height, data, size);

    ConversionSettings fast, literal;
    fast.tintThreshold = literal.tintThreshold = static_cast<std::int8_t>(o.Byte(2));
    fast.fillChar = literal.fillChar = kFills[o.Byte(3) & 3];
    fast.stopRequested = literal.stopRequested = o.Bit(3, 2);
    Require(StackCellMarks(cell, fast) == StackCellMarksLiteral(cell, literal), "stacked text, fast and literal");
    Require(fast.markTotal == literal.markTotal, "mark totals, fast and literal");

    if (width == kCellSize && height == kCellSize)
        Require(ClassifyCellCoverage(cell) == ClassifyCellCoverage(DarkRows(cell)), "coverage, pixels and bits");
}

void CheckRun(const ByteOptions& o, const std::uint8_t* data, std::size_t size)
{
    const int width = 1 + o.Byte(0) % 64, height = 1 + o.Byte(1) % 64;
    const Picture picture = CellPicture(width, height, data, size);
    RunOptions options;
    options.prepare.border = o.Bit(3, 2);
    options.prepare.blur = o.Bit(3, 3);
    options.widthSlider = 90 + o.Byte(4) % 91;
    options.heightSlider = 90 + o.Byte(5) % 91;
    FixedHost host;
    host.speed = o.Bit(3, 4);
    host.block = o.Bit(3, 5);
    host.split = o.Bit(3, 6);
    host.splitSize = o.Byte(6) * 8;

    ConversionSettings fast, watched;
    fast.tintThreshold = watched.tintThreshold = 20 + o.Byte(2) % 11;
    fast.fillChar = watched.fillChar = kFills[o.Byte(3) & 3];
    watched.watchGrow = true;
    WholePictureRows fastRows(picture), watchedRows(picture);
    RunConversion(fastRows, options, fast, host);
    RunConversion(watchedRows, options, watched, host);
    Require(fast.text == watched.text, "run text, banded bits and cut-out cells");
    Require(fast.markTotal == watched.markTotal && fast.charTotal == watched.charTotal, "run totals");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartToolkitOnce();
    constexpr std::size_t kOptionBytes = 8;
    if (size < kOptionBytes) return 0;
    const ByteOptions options(data, kOptionBytes);
    if (options.Bit(7, 0))
        CheckRun(options, data + kOptionBytes, size - kOptionBytes);
    else
        CheckCell(options, data + kOptionBytes, size - kOptionBytes);
    return 0;
}
