#include "pcx_lines.h"

#include <cstddef>
#include <cstring>

#include "image_size.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint32_t kLargestSide = 65536;  // the most the header's 16-bit bounds can span
constexpr int kPaletteMark = 12;
constexpr std::size_t kPaletteSize = 768;

std::uint32_t Le16(const unsigned char* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }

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

}  // namespace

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

wxString PcxHazard(ByteReader& file)
{
    PcxHeader header;
    if (!ReadPcxHeader(file, header)) return wxString();
    // A picture of no pixels, or more than the bounds can span, is refused
    // by the decoder before it reads any line.
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide)
        return wxString();
    if (header.bytesPerLine < header.width) return "the PCX lines are shorter than the picture is wide";
    return wxString();
}

std::vector<unsigned char> PcxWithWholeLines(ByteReader& file, std::uint64_t maxPixels)
{
    // Uncompressed lines are always whole: the decoder's stream clears what
    // it reads into before reading, so a line the file does not hold is 0.
    PcxHeader header;
    if (!ReadPcxHeader(file, header) || !header.compressed || !PcxHazard(file).empty()) return {};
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
