#include "cell_mask.h"

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define MURGLE_SHUFFLED_ROW_BITS 1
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

// The bits of the pixel at `p` into bit `bit` of `ink` and `dark`.
inline void OnePixelBits(const unsigned char* p, int bit, std::uint64_t& ink, std::uint64_t& dark)
{
    // (v + 1) >> 8 is 1 exactly for 255.
    const std::uint64_t background = ((p[0] + 1u) | (p[1] + 1u) | (p[2] + 1u)) >> 8;
    const std::uint64_t light = (p[0] + 1u) >> 8;
    ink |= (background ^ 1u) << bit;
    dark |= (light ^ 1u) << bit;
}

// Sixteen pixels' bits from the lookup table, and the last pixels of a
// word one by one.
void TableRowBits(const unsigned char* rgb, int pixels, std::uint64_t* ink, std::uint64_t* dark)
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
        for (; x < end; ++x) OnePixelBits(rgb + 3 * static_cast<std::size_t>(x), x - base, inkBits, darkBits);
        ink[word] = inkBits;
        dark[word] = darkBits;
    }
}

#ifdef MURGLE_SHUFFLED_ROW_BITS
// With byte shuffles: the "is 255" bytes of 16 pixels sorted into their red,
// green and blue bytes, so that a pixel's ink (no channel at 255) is two ORs
// and a mask away.
__attribute__((target("ssse3"))) void ShuffledRowBits(const unsigned char* rgb, int pixels, std::uint64_t* ink,
                                                     std::uint64_t* dark)
{
    // Byte k of the pick from register r is channel byte 3k + c of the 48,
    // where it lies in r; -1 (a zero byte) where it lies in another.
    auto pick = [](int channel, int reg) {
        alignas(16) char order[16];
        for (int k = 0; k < 16; ++k) {
            const int at = 3 * k + channel - 16 * reg;
            order[k] = static_cast<char>(at >= 0 && at < 16 ? at : -1);
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(order));
    };
    const __m128i r0 = pick(0, 0), r1 = pick(0, 1), r2 = pick(0, 2);
    const __m128i g0 = pick(1, 0), g1 = pick(1, 1), g2 = pick(1, 2);
    const __m128i b0 = pick(2, 0), b1 = pick(2, 1), b2 = pick(2, 2);
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    for (int word = 0, x = 0; x < pixels; ++word) {
        const int end = std::min(pixels, x + 64);
        const int base = x;
        std::uint64_t inkBits = 0, darkBits = 0;
        for (; x + 16 <= end; x += 16) {
            const auto* p = reinterpret_cast<const __m128i*>(rgb + 3 * static_cast<std::size_t>(x));
            const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(p), full);
            const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), full);
            const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(p + 2), full);
            const __m128i red =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, r0), _mm_shuffle_epi8(b, r1)), _mm_shuffle_epi8(c, r2));
            const __m128i green =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, g0), _mm_shuffle_epi8(b, g1)), _mm_shuffle_epi8(c, g2));
            const __m128i blue =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, b0), _mm_shuffle_epi8(b, b1)), _mm_shuffle_epi8(c, b2));
            const auto background = static_cast<std::uint64_t>(
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_or_si128(red, _mm_or_si128(green, blue)))));
            const auto light = static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(red)));
            inkBits |= (background ^ 0xFFFFu) << (x - base);
            darkBits |= (light ^ 0xFFFFu) << (x - base);
        }
        for (; x < end; ++x) OnePixelBits(rgb + 3 * static_cast<std::size_t>(x), x - base, inkBits, darkBits);
        ink[word] = inkBits;
        dark[word] = darkBits;
    }
}
#endif

}  // namespace

void PixelRowBits(const unsigned char* rgb, int pixels, std::uint64_t* ink, std::uint64_t* dark)
{
#ifdef MURGLE_SHUFFLED_ROW_BITS
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) {
        ShuffledRowBits(rgb, pixels, ink, dark);
        return;
    }
#endif
    TableRowBits(rgb, pixels, ink, dark);
}

CellRows FullRows()
{
    CellRows rows;
    rows.fill((1u << kCellSize) - 1);
    return rows;
}
