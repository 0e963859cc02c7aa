#include "jpeg_end.h"

#include <cstdint>
#include <cstring>

#include "image_size.h"

namespace {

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
