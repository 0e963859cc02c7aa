// A cell's pixels as bits, the form the fast stacking and classification
// work on: 20 rows of 20 bits, bit c of a row being column c.
#pragma once

#include <array>
#include <cstdint>

#include "cell_geometry.h"
#include "picture.h"

using CellRows = std::array<std::uint32_t, kCellSize>;

/// Set bits of a row. Written out, as the builtin becomes a library call on
/// processors without a popcount instruction.
inline int PopCount(std::uint32_t v)
{
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

/// Ink for stacking: red, green and blue all below 255. Pixels beyond the
/// image's size stay clear.
CellRows InkRows(const Picture& cell);

/// Dark for classification and the top-edge test: red below 255.
CellRows DarkRows(const Picture& cell);

/// Every pixel of a full cell set.
CellRows FullRows();

/// Ink and dark bits of `pixels` RGB pixels, bit i of word i / 64 for pixel i.
/// Writes (pixels + 63) / 64 words to each of `ink` and `dark`.
void PixelRowBits(const unsigned char* rgb, int pixels, std::uint64_t* ink, std::uint64_t* dark);
