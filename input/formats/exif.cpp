/*
 * Walks the first directory of a TIFF block for its orientation, giving 1 (upright) when the block
 * is malformed, cut short or has none.
 */
#include "exif.h"

#include <cstdint>
#include <cstring>

#include "byte_reader.h"

int ExifOrientation(const unsigned char* tiff, std::size_t size)
{
    if (size < 8) return 1;
    bool big;
    if (std::memcmp(tiff, "MM\0*", 4) == 0) big = true;
    else if (std::memcmp(tiff, "II*\0", 4) == 0) big = false;
    else return 1;
    const std::uint32_t ifd = Get32(tiff + 4, big);
    // Testing `ifd` first keeps the unsigned subtraction from wrapping.
    if (ifd > size || size - ifd < 2) return 1;
    const std::uint32_t count = Get16(tiff + ifd, big);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (entry + 12 > size) return 1;
        // Tag 274, one SHORT held in the entry itself.
        if (Get16(tiff + entry, big) == 274 && Get16(tiff + entry + 2, big) == 3) {
            // A SHORT fills the first two of the four value bytes in either byte order.
            const std::uint32_t value = Get16(tiff + entry + 8, big);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}
