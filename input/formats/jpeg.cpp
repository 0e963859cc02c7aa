// JPEG: told by its start-of-image marker, sized by its frame header,
// turned by the Exif data of an APP1 segment, and noted when it ends
// early; its rows are read in jpeg_rows.cpp, or by the toolkit's handler.
#include "jpeg.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "exif.h"
#include "picture_format.h"
#include "row_decoder.h"

namespace {

// The toolkit's JPEG reader takes a file by its first two bytes; no reader
// before it in its list takes such a file.
bool Recognise(const unsigned char* head, std::size_t size)
{
    return size >= 2 && head[0] == 0xFF && head[1] == 0xD8;
}

// Segments are walked the way the JPEG library looks for markers: bytes
// other than 0xFF between segments are skipped, and so is fill.
bool Size(ByteReader& file, DeclaredSize& out)
{
    unsigned char soi[2];
    if (!file.ReadAll(0, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    std::uint64_t at = 2;
    for (;;) {
        ByteCursor in(file, at);
        int c;
        while ((c = in.Next()) >= 0 && c != 0xFF) {}
        while (c == 0xFF) c = in.Next();
        if (c < 0) return false;
        const unsigned marker = static_cast<unsigned>(c);
        at = in.Offset();
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the image data
        unsigned char segment[7];
        if (!file.ReadAll(at, segment, sizeof segment) || Be16(segment) < 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            out = {Be16(segment + 5), Be16(segment + 3)};
            return true;
        }
        at += Be16(segment);
    }
}

// A JPEG's APP segments come before its image data; a file that has not
// shown one within this many segments has none worth looking for.
constexpr int kMaxSegments = 64;

int Orientation(ByteReader& file)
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

// Markers that stand alone, without a length: TEM and the restart markers.
bool StandsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The compressed data after a scan header: the offset of the first marker
// that is neither a stuffed 0xFF 0x00 nor a restart marker, or -1 at the
// end of the file.
std::int64_t EndOfScan(ByteReader& file, std::uint64_t at)
{
    unsigned char chunk[1 << 16];
    for (;;) {
        const std::size_t got = file.ReadAt(at, chunk, sizeof chunk);
        if (got < 2) return -1;
        // The last byte is looked at again with the next chunk, so that a
        // marker across chunks is seen whole.
        const unsigned char* const end = chunk + got - 1;
        for (const unsigned char* p = chunk;
             (p = static_cast<const unsigned char*>(std::memchr(p, 0xFF, static_cast<std::size_t>(end - p))));
             ++p) {
            const int next = p[1];
            if (next != 0x00 && next != 0xFF && !StandsAlone(next))
                return static_cast<std::int64_t>(at + static_cast<std::uint64_t>(p - chunk));
        }
        at += got - 1;
    }
}

}  // namespace

bool JpegEndsEarly(ByteReader& file)
{
    unsigned char head[4];
    if (!file.ReadAll(0, head, 2) || head[0] != 0xFF || head[1] != 0xD8) return false;
    std::uint64_t at = 2;
    for (;;) {
        // A marker, after any fill bytes.
        if (!file.ReadAll(at, head, 2)) return true;
        if (head[0] != 0xFF) return false;
        if (head[1] == 0xFF) {
            ++at;
            continue;
        }
        const int marker = head[1];
        at += 2;
        if (marker == 0xD9) return false;
        if (StandsAlone(marker)) continue;
        if (!file.ReadAll(at, head, 2)) return true;
        at += (head[0] << 8) | head[1];
        if (marker != 0xDA) continue;
        const std::int64_t next = EndOfScan(file, at);
        if (next < 0) return true;
        at = static_cast<std::uint64_t>(next);
    }
}

namespace {

const char* Note(ByteReader& file)
{
    return JpegEndsEarly(file) ? kJpegEndsEarlyNote : nullptr;
}

}  // namespace

const PictureFormat& JpegFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "JPEG";
        f.readBy = ReadBy::Rows;
        f.recognise = Recognise;
        f.declaredSize = Size;
        f.storedOrientation = Orientation;
        f.openRows = OpenJpegRows;
        f.openRowsWithoutThreads = OpenJpegRows;
        f.note = Note;
        f.toolkitType = wxBITMAP_TYPE_JPEG;
        f.extensions = "jpg jpeg jpe";
        f.mimeTypes = "image/jpeg";
        f.decoder = "libjpeg-turbo";
        f.packages = "libjpeg62-turbo";
        return f;
    }();
    return format;
}
