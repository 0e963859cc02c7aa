/*
 * Finds the pixel size a picture declares in its header, working only on bytes already in memory.
 * Each format has a reader that checks the signature and the length before it touches a field, and
 * ReadDeclaredSize tries them in turn until one accepts. A reader fills `out` only just before it
 * returns true, so a refusal leaves it as it was.
 */
#include "image_size.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace {

// Be takes the most significant byte first, Le the least: 02 80 is 640 to Be16, and 80 02 is 640
// to Le16. None of the four checks a length; the readers do that beforehand.
std::uint32_t Be16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
std::uint32_t Le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[1]) << 8 | p[0]; }
std::uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p + 2) << 16 | Le16(p); }

bool Png(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    out = {Be32(b + 16), Be32(b + 20)};
    return true;
}

bool Gif(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    if (n < 10 || (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0)) return false;
    out = {Le16(b + 6), Le16(b + 8)};
    return true;
}

bool Jpeg(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    // Walk the segments up to the first start-of-frame marker.
    for (std::size_t i = 2; i + 9 < n;) {
        if (b[i] != 0xFF) return false;
        const unsigned marker = b[i + 1];
        // A marker may be preceded by extra FF bytes, so move one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone with no length after them, so only their own two bytes are
        // skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The file stores the height before the width, hence the higher offset first.
            out = {Be16(b + i + 7), Be16(b + i + 5)};
            return true;
        }
        // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
        // Even a length of 0 moves forward, so the walk ends.
        i += 2 + Be16(b + i + 2);
    }
    return false;
}

bool Bmp(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    if (n < 26 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t header = Le32(b + 14);
    if (header == 12) {
        out = {Le16(b + 18), Le16(b + 20)};
    } else {
        const auto height = static_cast<std::int32_t>(Le32(b + 22));
        // A negative height marks rows stored from the top down, so -480 gives 480. Negating in 64
        // bits keeps the lowest 32-bit value from overflowing.
        out = {Le32(b + 18), static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height)};
    }
    return true;
}

bool Tiff(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    if (n < 8) return false;
    const bool little = b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0;
    const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42;
    if (!little && !big) return false;
    auto u16 = [&](std::size_t at) { return little ? Le16(b + at) : Be16(b + at); };
    auto u32 = [&](std::size_t at) { return little ? Le32(b + at) : Be32(b + at); };
    const std::size_t ifd = u32(4);
    if (ifd + 2 > n) return false;
    std::uint32_t width = 0, height = 0;
    for (std::size_t k = 0, count = u16(ifd); k < count; ++k) {
        const std::size_t e = ifd + 2 + 12 * k;
        if (e + 12 > n) return false;
        const std::uint32_t tag = u16(e), type = u16(e + 2);
        // A 16-bit value fills only the first half of the four-byte field. Read as 32 bits in a
        // big-endian file, 640 would come out as 41943040.
        const std::uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (!width || !height) return false;
    out = {width, height};
    return true;
}

bool Pnm(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    if (n < 3 || b[0] != 'P' || b[1] < '1' || b[1] > '6') return false;
    std::uint64_t values[2];
    std::size_t i = 2;
    for (auto& v : values) {
        // Repeats because a comment may be followed by more space or another comment: in "P5 # x",
        // a line feed and "640 480", both are passed before 640 is read.
        for (;;) {  // white space and comments
            while (i < n && std::isspace(b[i])) ++i;
            if (i < n && b[i] == '#') {
                while (i < n && b[i] != '\n') ++i;
                continue;
            }
            break;
        }
        if (i >= n || !std::isdigit(b[i])) return false;
        v = 0;
        while (i < n && std::isdigit(b[i]) && v < 0xFFFFFFFFu) v = v * 10 + (b[i++] - '0');
    }
    out = {static_cast<std::uint32_t>(values[0]), static_cast<std::uint32_t>(values[1])};
    return true;
}

bool Pcx(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    if (n < 12 || b[0] != 0x0A || b[2] != 1) return false;
    const std::uint32_t xmin = Le16(b + 4), ymin = Le16(b + 6), xmax = Le16(b + 8), ymax = Le16(b + 10);
    if (xmax < xmin || ymax < ymin) return false;
    // The corners are inclusive, so 0 to 639 is 640 wide. The check above keeps the unsigned
    // subtraction from wrapping.
    out = {xmax - xmin + 1, ymax - ymin + 1};
    return true;
}

bool Tga(const unsigned char* b, std::size_t n, DeclaredSize& out)
{
    // No signature: accept only the image types the format defines.
    if (n < 18 || b[1] > 1) return false;
    const unsigned type = b[2];
    if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
    out = {Le16(b + 12), Le16(b + 14)};
    return true;
}

}  // namespace

bool ReadDeclaredSize(const unsigned char* bytes, std::size_t size, DeclaredSize& out)
{
    // Tga comes last because its test is the loosest: a PCX file whose second byte is 0 and third
    // is 1 would pass it too.
    for (auto reader : {Png, Gif, Jpeg, Bmp, Tiff, Pnm, Pcx, Tga})
        if (reader(bytes, size, out)) return true;
    return false;
}
