// The pixel size an image file declares in its header, read before any
// decoding, so that an image too large to convert is refused up front.
#pragma once

#include <cstddef>
#include <cstdint>

struct DeclaredSize {
    std::uint32_t width;
    std::uint32_t height;
};

/// The size declared by the first bytes of a PNG, GIF, JPEG, BMP, TIFF, PNM,
/// PCX or TGA file; false for other formats or a header cut short.
bool ReadDeclaredSize(const unsigned char* bytes, std::size_t size, DeclaredSize& out);
