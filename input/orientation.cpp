#include "orientation.h"

#include <algorithm>
#include <cstring>
#include <vector>


#include "image_size.h"

namespace {

// Exif data lives in one JPEG segment or one PNG chunk; larger is no Exif.
constexpr std::size_t kMaxExif = 1 << 16;
// A JPEG's APP segments come before its image data; a file that has not
// shown one within this many segments has none worth looking for.
constexpr int kMaxSegments = 64;
constexpr int kMaxChunks = 256;

std::uint32_t Get(const unsigned char* p, int bytes, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t(p[bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    return value;
}

int ExifInJpeg(ByteReader& file)
{
    unsigned char marker[4];
    std::uint64_t at = 2;
    for (int segment = 0; segment < kMaxSegments && file.ReadAll(at, marker, 4); ++segment) {
        if (marker[0] != 0xFF) return 1;
        if (marker[1] == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker[1] == 0xDA || marker[1] == 0xD9) return 1;  // image data or end: no Exif before it
        const std::size_t length = (marker[2] << 8) | marker[3];
        if (length < 2) return 1;
        if (marker[1] == 0xE1 && length >= 8) {
            std::vector<unsigned char> body(length - 2);
            if (!file.ReadAll(at + 4, body.data(), body.size())) return 1;
            if (std::memcmp(body.data(), "Exif\0\0", 6) == 0) return ExifOrientation(body.data() + 6, body.size() - 6);
        }
        at += 2 + length;
    }
    return 1;
}

int ExifInPng(ByteReader& file)
{
    unsigned char header[8];
    std::uint64_t at = 8;
    for (int chunk = 0; chunk < kMaxChunks && file.ReadAll(at, header, 8); ++chunk) {
        const std::uint32_t length = Get(header, 4, true);
        if (std::memcmp(header + 4, "IDAT", 4) == 0 || std::memcmp(header + 4, "IEND", 4) == 0) return 1;
        if (std::memcmp(header + 4, "eXIf", 4) == 0) {
            if (length > kMaxExif) return 1;
            std::vector<unsigned char> body(length);
            if (!file.ReadAll(at + 8, body.data(), body.size())) return 1;
            return ExifOrientation(body.data(), body.size());
        }
        at += 12 + std::uint64_t(length);
    }
    return 1;
}

}  // namespace

int ExifOrientation(const unsigned char* tiff, std::size_t size)
{
    if (size < 8) return 1;
    bool big;
    if (std::memcmp(tiff, "MM\0*", 4) == 0) big = true;
    else if (std::memcmp(tiff, "II*\0", 4) == 0) big = false;
    else return 1;
    const std::uint32_t ifd = Get(tiff + 4, 4, big);
    if (ifd > size || size - ifd < 2) return 1;
    const std::uint32_t count = Get(tiff + ifd, 2, big);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (entry + 12 > size) return 1;
        // Tag 274, one SHORT held in the entry itself.
        if (Get(tiff + entry, 2, big) == 274 && Get(tiff + entry + 2, 2, big) == 3) {
            const std::uint32_t value = Get(tiff + entry + 8, 2, big);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

int StoredOrientation(ByteReader& file, wxBitmapType type)
{
    if (type == wxBITMAP_TYPE_JPEG) return ExifInJpeg(file);
    if (type == wxBITMAP_TYPE_PNG) return ExifInPng(file);
    return 1;
}

Picture Upright(const Picture& picture, int orientation)
{
    if (orientation < 2 || orientation > 8) return picture;
    // Where the pixel at (x, y) of the upright picture is stored.
    const int w = picture.width, h = picture.height;
    const bool onSide = orientation >= 5;
    Picture upright(onSide ? h : w, onSide ? w : h);
    if (picture.HasAlpha()) upright.alpha.resize(upright.Pixels());
    upright.hasMask = picture.hasMask;
    upright.maskRed = picture.maskRed;
    upright.maskGreen = picture.maskGreen;
    upright.maskBlue = picture.maskBlue;
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            }
            const std::size_t from = static_cast<std::size_t>(sy) * w + sx;
            const std::size_t to = static_cast<std::size_t>(y) * upright.width + x;
            std::copy_n(picture.rgb.data() + from * 3, 3, upright.rgb.data() + to * 3);
            if (picture.HasAlpha()) upright.alpha[to] = picture.alpha[from];
        }
    }
    return upright;
}
