// PNG: told by its signature, sized by its IHDR chunk, turned by the Exif
// data of an eXIf chunk before the pixel data; its rows are read in
// png_rows.cpp (with inflated_png.cpp), or by the toolkit's handler.
#include <cstring>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "exif.h"
#include "picture_format.h"
#include "row_decoder.h"

namespace {

// The toolkit's PNG reader takes a file by its first four bytes; no reader
// before it in its list takes such a file.
bool Recognise(const unsigned char* head, std::size_t size)
{
    return size >= 4 && std::memcmp(head, "\x89PNG", 4) == 0;
}

bool Size(ByteReader& file, DeclaredSize& out)
{
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char b[24];
    if (!file.ReadAll(0, b, sizeof b) || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    out = {Be32(b + 16), Be32(b + 20)};
    return true;
}

// A file that has not shown its eXIf chunk within this many chunks has none
// worth looking for.
constexpr int kMaxChunks = 256;

int Orientation(ByteReader& file)
{
    unsigned char header[8];
    std::uint64_t at = 8;
    for (int chunk = 0; chunk < kMaxChunks && file.ReadAll(at, header, 8); ++chunk) {
        const std::uint32_t length = Be32(header);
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

const PictureFormat& PngFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "PNG";
        f.readBy = ReadBy::Rows;
        f.recognise = Recognise;
        f.declaredSize = Size;
        f.storedOrientation = Orientation;
        f.openRows = OpenPngRows;
        f.openRowsWithoutThreads = OpenPngRowsWithoutThreads;
        f.toolkitType = wxBITMAP_TYPE_PNG;
        f.extensions = "png";
        f.mimeTypes = "image/png";
        f.decoder = "libpng";
        f.packages = "libpng16-16";
        return f;
    }();
    return format;
}
