// TIFF: sized by the width and length tags of its first directory, which is
// the page the toolkit's handler reads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "picture_format.h"

namespace {

// Fills `out` only on success; a wrong byte-order mark, a directory cut short or a missing
// dimension gives false.
bool Size(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[8];
    if (!file.ReadAll(0, b, sizeof b)) return false;
    const bool little = b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0;
    const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42;
    if (!little && !big) return false;
    // Held in 64 bits so that `ifd + 2` below cannot wrap for an offset near 4 GiB.
    const std::uint64_t ifd = Get32(b + 4, big);
    unsigned char countBytes[2];
    if (!file.ReadAll(ifd, countBytes, 2)) return false;
    // The count has 16 bits, so a hostile file can ask for at most 65535 * 12 = 786420 bytes here.
    std::vector<unsigned char> entries(12u * Get16(countBytes, big));
    if (!file.ReadAll(ifd + 2, entries.data(), entries.size())) return false;
    std::uint32_t width = 0, height = 0;
    for (std::size_t k = 0; k < entries.size(); k += 12) {
        const unsigned char* e = entries.data() + k;
        const std::uint32_t tag = Get16(e, big), type = Get16(e + 2, big);
        // A 16-bit value sits in the first two bytes of its field: big-endian 640 is 02 80 00 00,
        // which read as 32 bits would give 41943040.
        const std::uint32_t value = type == 3 ? Get16(e + 8, big) : Get32(e + 8, big);
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    // Zero also stands for a tag not found, as in an empty directory.
    if (!width || !height) return false;
    out = {width, height};
    return true;
}

}  // namespace

const PictureFormat& TiffFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "TIFF";
        f.declaredSize = Size;
        f.toolkitType = wxBITMAP_TYPE_TIFF;
        f.extensions = "tif tiff";
        f.mimeTypes = "image/tiff";
        return f;
    }();
    return format;
}
