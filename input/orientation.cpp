#include "orientation.h"

#include <cstring>
#include <vector>

#include <wx/image.h>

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

void TurnUpright(wxImage& image, int orientation)
{
    // Orientations 5 to 8 store the picture lying on its side; 2, 4, 5 and 7
    // store it mirrored.
    switch (orientation) {
    case 2: image = image.Mirror(true); break;
    case 3: image = image.Rotate180(); break;
    case 4: image = image.Mirror(false); break;
    case 5: image = image.Mirror(true).Rotate90(false); break;
    case 6: image = image.Rotate90(true); break;
    case 7: image = image.Mirror(true).Rotate90(true); break;
    case 8: image = image.Rotate90(false); break;
    default: break;
    }
}
