// IFF ILBM (Amiga pictures): chunks walked as the toolkit walks them, up to
// the picture's body.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "picture_format.h"

namespace {

// Walks the chunk headers from offset 12, past FORM, its length and ILBM, until BMHD gives the
// width and height. Reaching BODY first, or a read that fails, returns false with `out` untouched.
bool Size(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[12];
    if (!file.ReadAll(0, b, sizeof b) || std::memcmp(b, "FORM", 4) != 0 || std::memcmp(b + 8, "ILBM", 4) != 0)
        return false;
    for (std::uint64_t at = 12;;) {
        unsigned char chunk[12];
        if (!file.ReadAll(at, chunk, 8)) return false;
        // Chunks start at even offsets, so an odd length is rounded up: 5 becomes 6, while 6 stays
        // 6. Widening to 64 bits first keeps 0xFFFFFFFF from wrapping to 0.
        const std::uint64_t size = (static_cast<std::uint64_t>(Be32(chunk + 4)) + 1) & ~1ull;
        if (std::memcmp(chunk, "BMHD", 4) == 0) {
            if (!file.ReadAll(at + 8, chunk + 8, 4)) return false;
            out = {Be16(chunk + 8), Be16(chunk + 10)};
            return true;
        }
        if (std::memcmp(chunk, "BODY", 4) == 0) return false;
        at += 8 + size;
    }
}

// The Amiga picture decoder trusts its header: it divides by the row size,
// reads a palette that may be missing, and reads a body cut short past its
// end. Chunks are walked as it walks them, up to the body.
std::string Hazard(ByteReader& file)
{
    unsigned char head[12];
    if (!file.ReadAll(0, head, sizeof head) || std::memcmp(head, "FORM", 4) != 0 ||
        std::memcmp(head + 8, "ILBM", 4) != 0)
        return std::string();
    bool header = false, viewModes = false;
    std::uint32_t width = 0, height = 0, planes = 0, compression = 0, transparent = 0, modes = 0, colours = 0;
    for (std::uint64_t at = 12;;) {
        unsigned char chunk[8], data[16];
        if (!file.ReadAll(at, chunk, sizeof chunk)) return std::string();
        // Rounded up to even as in Size, but the mask keeps 32 bits, so 0xFFFFFFFF becomes 0 and
        // the walk moves on by the header alone.
        const std::uint64_t length = (static_cast<std::uint64_t>(Be32(chunk + 4)) + 1) & 0xFFFFFFFEu;
        const std::size_t present = file.ReadAt(at + 8, data, std::min<std::uint64_t>(length, sizeof data));
        unsigned char probe;
        // Probing the last byte of the padded length shows whether the chunk is whole without
        // reading it; a missing pad byte counts as truncated too. An empty chunk is skipped
        // because length - 1 would wrap.
        const bool truncated = length > 0 && file.ReadAt(at + 8 + length - 1, &probe, 1) == 0;
        if (std::memcmp(chunk, "BMHD", 4) == 0) {
            // Fourteen bytes reach the last field used, the transparent colour at offsets 12 and
            // 13.
            if (length < 14 || truncated || present < 14) return std::string();
            width = Be16(data);
            height = Be16(data + 2);
            planes = data[8];
            compression = data[10];
            transparent = Be16(data + 12);
            header = true;
        } else if (std::memcmp(chunk, "CMAP", 4) == 0) {
            if (truncated) return std::string();
            colours = static_cast<std::uint32_t>(length / 3);
        } else if (std::memcmp(chunk, "CAMG", 4) == 0) {
            if (length < 4 || truncated || present < 4) return std::string();
            modes = Be32(data);
            viewModes = true;
        } else if (std::memcmp(chunk, "BODY", 4) == 0) {
            if (!header) return std::string();
            if (width == 0 || height == 0) return "the picture has no pixels";
            if (!((planes >= 1 && planes <= 8) || planes == 24)) return "the picture's bit planes are out of range";
            if (truncated && compression != 1) return "the picture data is cut short";
            // Each plane's row fills whole 16-bit words: a width of 17 takes two words, 4 bytes.
            // The 64-bit type also keeps the product below from wrapping.
            const std::uint64_t rowBytes = (width + 15) / 16 * 2;
            if (rowBytes * height * planes >= 0x80000000u) return "the picture is too large to unpack";
            const bool ham8 = planes == 8 && viewModes && (modes & 0x800);
            const bool ehb = planes > 5 && planes < 8 && viewModes && (modes & 0x80);
            // When both mode bits are set, `ehb` wins and `ham` stays false.
            const bool ham = planes > 5 && planes < 8 && viewModes && !(modes & 0x80) && (modes & 0x800);
            std::uint32_t palette = colours;
            if (planes == 24 || ham8) {
                if (colours == 0) return "the picture has no palette";
            } else {
                // The palette counts as at least what the mode can index: with 5 planes and 16
                // CMAP colours it is 32, so transparent colour 31 passes and 32 is refused.
                palette = std::max(colours, ehb ? 64u : ham ? 16u : 1u << planes);
            }
            if (transparent >= palette) return "the picture's transparent colour is not in its palette";
            return std::string();
        }
        at += 8 + length;
    }
}

}  // namespace

const PictureFormat& IffFormat()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "IFF";
        f.declaredSize = Size;
        f.hazard = Hazard;
        f.toolkitType = wxBITMAP_TYPE_IFF;
        f.extensions = "iff";
        f.mimeTypes = "image/x-ilbm";
        return f;
    }();
    return format;
}
