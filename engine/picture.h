// A whole picture in memory in the form the toolkit's images take (RGB
// bytes, an optional alpha plane, an optional mask colour), without the
// toolkit, so that the converter can hold and prepare pictures without
// loading the GUI library.
#pragma once

#include <cstddef>
#include <vector>

/// Grey of an RGB pixel, the integer Rec. 601 luma:
/// Y = (19595 R + 38470 G + 7471 B + 32768) >> 16.
inline int Luma(const unsigned char* rgb)
{
    return (19595 * rgb[0] + 38470 * rgb[1] + 7471 * rgb[2] + 32768) >> 16;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;    ///< width * height * 3
    std::vector<unsigned char> alpha;  ///< width * height, or empty when opaque
    bool hasMask = false;              ///< pixels of the mask colour are hidden
    unsigned char maskRed = 0, maskGreen = 0, maskBlue = 0;

    Picture() = default;
    /// Opaque RGB of the given size, every byte `fill`.
    Picture(int w, int h, unsigned char fill = 0)
        : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, fill) {}

    bool IsOk() const { return width > 0 && height > 0; }
    bool HasAlpha() const { return !alpha.empty(); }
    std::size_t Pixels() const { return static_cast<std::size_t>(width) * height; }
    unsigned char* Row(int y) { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
    const unsigned char* Row(int y) const { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
};
