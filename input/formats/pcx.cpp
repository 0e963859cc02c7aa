// The lines of a PCX file as the toolkit's decoder reads them. It decodes
// run-length coded lines into one buffer that it never clears: where a run
// is longer than what is left of a line, it ends the line there, and the
// rest of the line keeps what the lines before left there, or on the first
// line whatever that memory held.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "picture_format.h"

namespace {

/// The header fields the toolkit's decoder goes by, as it computes them.
struct PcxHeader {
    std::uint32_t width;         ///< from the header's bounds, wrapping as the decoder's arithmetic does
    std::uint32_t height;
    std::uint32_t bytesPerLine;  ///< of each plane
    unsigned planes;             ///< 1 (palette indices) or 3 (red, green, blue)
    bool compressed;             ///< any encoding byte but 0 means run-length coded
    unsigned char bytes[128];    ///< the header as the decoder holds it
};

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint32_t kLargestSide = 65536;  // the most the header's 16-bit bounds can span
constexpr int kPaletteMark = 12;
constexpr std::size_t kPaletteSize = 768;

// One line as the decoder reads it into `line`, from its start: a run
// longer than what is left of the line ends the line there, and the end of
// the file reads as bytes of 255 (so as runs of 63 such bytes). Returns how
// far it wrote; with no line given, only follows the data.
std::size_t DecodeRunLengthLine(ByteCursor& in, unsigned char* line, std::size_t size)
{
    std::size_t at = 0;
    while (at < size) {
        const unsigned data = static_cast<unsigned char>(in.Next());
        if ((data & 0xC0) != 0xC0) {
            if (line) line[at] = static_cast<unsigned char>(data);
            ++at;
            continue;
        }
        const std::size_t count = data & 0x3F;
        if (count > size - at) break;
        const unsigned char value = static_cast<unsigned char>(in.Next());
        if (line) std::memset(line + at, value, count);
        at += count;
    }
    return at;
}

// Reads the header of a file the decoder takes as PCX; false when the
// decoder would refuse it (its version, or a kind of picture it does not
// read).
bool ReadPcxHeader(ByteReader& file, PcxHeader& out)
{
    // A header cut short reads as 0 past the end, as the decoder's stream
    // clears it before reading.
    unsigned char h[kHeaderSize] = {};
    file.ReadAt(0, h, sizeof h);
    if (h[0] != 0x0A || h[1] < 5 || h[3] != 8 || (h[65] != 1 && h[65] != 3)) return false;
    // Bounds are subtracted as signed numbers and the result taken as
    // unsigned, so a maximum below the minimum gives a size in the billions.
    out.width = static_cast<std::uint32_t>(static_cast<int>(Le16(h + 8)) - static_cast<int>(Le16(h + 4)) + 1);
    out.height = static_cast<std::uint32_t>(static_cast<int>(Le16(h + 10)) - static_cast<int>(Le16(h + 6)) + 1);
    out.bytesPerLine = Le16(h + 66);
    out.planes = h[65];
    out.compressed = h[2] != 0;
    std::memcpy(out.bytes, h, sizeof h);
    return true;
}

// Why decoding this PCX file would read outside the decoder's memory, or
// empty.
std::string Hazard(ByteReader& file)
{
    PcxHeader header;
    if (!ReadPcxHeader(file, header)) return std::string();
    // A picture of no pixels, or more than the bounds can span, is refused
    // by the decoder before it reads any line.
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide)
        return std::string();
    if (header.bytesPerLine < header.width) return "the PCX lines are shorter than the picture is wide";
    return std::string();
}

// The file rewritten so that the decoder reads every byte of every line
// from it: uncompressed, each line as the decoder would have held it,
// with 0 where it would have read memory it never set. Empty when the
// decoder's result is already the same on every run, when it fails on the
// file anyway, or when the picture has more than `maxPixels` pixels.
std::vector<unsigned char> WithWholeLines(ByteReader& file, std::uint64_t maxPixels)
{
    // Uncompressed lines are always whole: the decoder's stream clears what
    // it reads into before reading, so a line the file does not hold is 0.
    PcxHeader header;
    if (!ReadPcxHeader(file, header) || !header.compressed || !Hazard(file).empty()) return {};
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide ||
        static_cast<std::uint64_t>(header.width) * header.height > maxPixels)
        return {};

    // Every line is written from its start, and the buffer is never
    // cleared, so once the first line reaches the last byte a pixel is
    // taken from, no line takes one from memory never set.
    const std::size_t lineSize = static_cast<std::size_t>(header.bytesPerLine) * header.planes;
    const std::size_t used = lineSize - header.bytesPerLine + header.width;
    {
        ByteCursor in(file, kHeaderSize);
        if (DecodeRunLengthLine(in, nullptr, lineSize) >= used) return {};
    }

    std::vector<unsigned char> bytes(header.bytes, header.bytes + kHeaderSize);
    bytes[2] = 0;
    // Each plane's line holds exactly the bytes the picture takes from it;
    // what the decoder never set is 0.
    bytes[66] = static_cast<unsigned char>(header.width);
    bytes[67] = static_cast<unsigned char>(header.width >> 8);
    bytes.reserve(kHeaderSize + static_cast<std::size_t>(header.width) * header.height * header.planes + 1 +
                  kPaletteSize);
    std::vector<unsigned char> line(lineSize, 0);
    ByteCursor in(file, kHeaderSize);
    for (std::uint32_t y = 0; y < header.height; ++y) {
        DecodeRunLengthLine(in, line.data(), lineSize);
        for (unsigned plane = 0; plane < header.planes; ++plane) {
            const auto start = line.begin() + static_cast<std::ptrdiff_t>(plane) * header.bytesPerLine;
            bytes.insert(bytes.end(), start, start + header.width);
        }
    }
    // The palette of a picture of indices follows the lines behind a mark;
    // without the mark the decoder fails. A palette cut short reads as
    // black past the end, as the stream clears it before reading.
    if (header.planes == 1 && in.Next() == kPaletteMark) {
        bytes.push_back(kPaletteMark);
        for (std::size_t i = 0; i < kPaletteSize; ++i) {
            const int value = in.Next();
            bytes.push_back(static_cast<unsigned char>(value < 0 ? 0 : value));
        }
    }
    return bytes;
}

bool Size(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[12];
    if (!file.ReadAll(0, b, sizeof b) || b[0] != 0x0A || b[2] != 1) return false;
    const std::uint32_t xmin = Le16(b + 4), ymin = Le16(b + 6), xmax = Le16(b + 8), ymax = Le16(b + 10);
    if (xmax < xmin || ymax < ymin) return false;
    out = {xmax - xmin + 1, ymax - ymin + 1};
    return true;
}

}  // namespace

const PictureFormat& PcxFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "PCX";
        f.declaredSize = Size;
        f.hazard = Hazard;
        f.mended = WithWholeLines;
        f.toolkitType = wxBITMAP_TYPE_PCX;
        f.extensions = "pcx";
        f.mimeTypes = "image/vnd.zbrush.pcx";
        return f;
    }();
    return format;
}
