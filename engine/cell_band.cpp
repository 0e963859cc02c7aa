#include "cell_band.h"

#include <algorithm>

namespace {

// Bits of `count` pixels ORed into `out`, moved right by `offset` pixels.
void ShiftInto(const std::uint64_t* bits, int count, int offset, std::uint64_t* out)
{
    const int shift = offset & 63;
    for (int k = 0, words = (count + 63) / 64; k < words; ++k) {
        const int to = k + (offset >> 6);
        out[to] |= bits[k] << shift;
        if (shift) out[to + 1] |= bits[k] >> (64 - shift);
    }
}

}  // namespace

CellBand::CellBand(int width)
    : words_((width + 63) / 64 + 1),
      ink_(static_cast<std::size_t>(kCellSize) * words_),
      dark_(static_cast<std::size_t>(kCellSize) * words_),
      spanInk_(words_),
      spanDark_(words_)
{
}

void CellBand::Load(PreparedSource& source, int top, unsigned char* scratch)
{
    for (int r = 0; r < kCellSize; ++r) {
        const PreparedRow row = source.Row(top + r, scratch);
        std::uint64_t* ink = &ink_[static_cast<std::size_t>(r) * words_];
        std::uint64_t* dark = &dark_[static_cast<std::size_t>(r) * words_];
        std::fill(ink, ink + words_, 0);
        std::fill(dark, dark + words_, 0);
        if (row.pixels == 0) continue;
        if (row.offset == 0) {
            PixelRowBits(row.rgb, row.pixels, ink, dark);
            continue;
        }
        // The white border has no ink and is not dark: the row's own
        // bits, moved right by the border's width.
        PixelRowBits(row.rgb, row.pixels, spanInk_.data(), spanDark_.data());
        ShiftInto(spanInk_.data(), row.pixels, row.offset, ink);
        ShiftInto(spanDark_.data(), row.pixels, row.offset, dark);
    }
}

// The cell's 20 bits of a row that starts in word w, `shift` bits in.
std::uint32_t CellBand::WindowRow(const std::uint64_t* w, int shift)
{
    std::uint64_t v = w[0] >> shift;
    if (shift > 64 - kCellSize) v |= w[1] << (64 - shift);
    return static_cast<std::uint32_t>(v & ((1u << kCellSize) - 1));
}

CellRows CellBand::Window(const std::vector<std::uint64_t>& bits, int x) const
{
    CellRows rows;
    const int word = x >> 6, shift = x & 63;
    for (int r = 0; r < kCellSize; ++r) rows[r] = WindowRow(&bits[static_cast<std::size_t>(r) * words_ + word], shift);
    return rows;
}

int CellBand::TopDark(int x) const
{
    return PopCount(WindowRow(&dark_[static_cast<std::size_t>(x >> 6)], x & 63));
}
