#include "cell_mask.h"

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// For four pixels given as 12 bits, one per byte, set where the byte is
// 255: the low nibble holds their ink bits (no channel at 255), the high
// nibble their dark bits (red below 255).
const std::array<unsigned char, 4096>& QuadTable()
{
    static const auto table = [] {
        std::array<unsigned char, 4096> t{};
        for (unsigned v = 0; v < t.size(); ++v) {
            unsigned ink = 0, dark = 0;
            for (unsigned j = 0; j < 4; ++j) {
                const unsigned bytes = (v >> (3 * j)) & 7u;
                ink |= (bytes == 0) << j;
                dark |= ((bytes & 1u) == 0) << j;
            }
            t[v] = static_cast<unsigned char>(ink | dark << 4);
        }
        return t;
    }();
    return table;
}

// Bit k set when byte k of the 48 at `p` is 255.
inline std::uint64_t Full48(const unsigned char* p)
{
#ifdef __SSE2__
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    auto mask16 = [&](const unsigned char* q) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), full))));
    };
    return mask16(p) | mask16(p + 16) << 16 | mask16(p + 32) << 32;
#else
    std::uint64_t m = 0;
    for (int k = 0; k < 48; ++k) m |= static_cast<std::uint64_t>(p[k] == 255) << k;
    return m;
#endif
}

}  // namespace

void PixelRowBits(const unsigned char* rgb, int pixels, std::uint64_t* ink, std::uint64_t* dark)
{
    const auto& table = QuadTable();
    for (int word = 0, x = 0; x < pixels; ++word) {
        // A word of 64 pixels: sixteen at a time (48 bytes, never reading
        // past the row), then the rest one by one.
        const int end = std::min(pixels, x + 64);
        const int base = x;
        std::uint64_t inkBits = 0, darkBits = 0;
        for (; x + 16 <= end; x += 16) {
            const std::uint64_t full = Full48(rgb + 3 * static_cast<std::size_t>(x));
            for (int q = 0; q < 4; ++q) {
                const std::uint64_t e = table[(full >> (12 * q)) & 0xFFF];
                inkBits |= (e & 15u) << (x - base + 4 * q);
                darkBits |= (e >> 4) << (x - base + 4 * q);
            }
        }
        for (; x < end; ++x) {
            const unsigned char* p = rgb + 3 * static_cast<std::size_t>(x);
            // (v + 1) >> 8 is 1 exactly for 255.
            const std::uint64_t background = ((p[0] + 1u) | (p[1] + 1u) | (p[2] + 1u)) >> 8;
            const std::uint64_t light = (p[0] + 1u) >> 8;
            inkBits |= (background ^ 1u) << (x - base);
            darkBits |= (light ^ 1u) << (x - base);
        }
        ink[word] = inkBits;
        dark[word] = darkBits;
    }
}

CellRows FullRows()
{
    CellRows rows;
    rows.fill((1u << kCellSize) - 1);
    return rows;
}
