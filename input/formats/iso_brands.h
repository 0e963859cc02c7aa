// The brands an ISO media file (AVIF, HEIF) names in its first box, "ftyp":
// the major brand, then the compatible brands after the minor version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// Whether the file's first box is "ftyp".
inline bool StartsWithFtyp(const unsigned char* head, std::size_t got)
{
    return got >= 12 && std::memcmp(head + 4, "ftyp", 4) == 0;
}

/// Whether the box's first `size` bytes name one of `brands` (null-ended).
inline bool HasBrand(const unsigned char* box, std::size_t size, const char* const* brands)
{
    for (std::size_t at = 8; at + 4 <= size; at += at == 8 ? 8 : 4)
        for (const char* const* brand = brands; *brand; ++brand)
            if (std::memcmp(box + at, *brand, 4) == 0) return true;
    return false;
}

/// How much of the first `got` bytes the "ftyp" box spans, as far as it
/// can be trusted.
inline std::size_t FtypSize(const unsigned char* head, std::size_t got)
{
    std::uint32_t boxSize = (std::uint32_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    if (boxSize < 16 || boxSize > got) boxSize = static_cast<std::uint32_t>(got);
    return boxSize;
}

/// The brands of AVIF pictures and sequences.
inline const char* const kAvifBrands[] = {"avif", "avis", nullptr};
/// The brands of HEVC-coded HEIF pictures.
inline const char* const kHevcBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", nullptr};
/// The same with the container's own brands, which say nothing of the codec
/// inside.
inline const char* const kHeifBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", nullptr};
