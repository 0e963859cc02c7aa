// What an image file declares before any decoding: its pixel size, so that
// an image too large to convert is refused up front, and damage that the
// toolkit's decoders are known to mishandle.
#pragma once

#include <cstddef>
#include <cstdint>

class wxInputStream;

struct DeclaredSize {
    std::uint32_t width;   ///< of the picture the toolkit returns (first frame, page or icon)
    std::uint32_t height;
};

/// Reads a file's bytes at any offset, so that a header is followed however
/// far into the file it leads.
class ByteReader {
public:
    explicit ByteReader(wxInputStream& stream) : stream_(stream) {}
    /// Up to `count` bytes at `offset`; how many there were.
    std::size_t ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count);
    /// True when all `count` bytes at `offset` were there.
    bool ReadAll(std::uint64_t offset, unsigned char* out, std::size_t count)
    {
        return ReadAt(offset, out, count) == count;
    }

private:
    wxInputStream& stream_;
};

/// The size declared by a PNG, GIF, JPEG, BMP, TIFF, PNM, PCX, TGA, ICO, CUR
/// or IFF file; false for other formats or a header cut short.
bool ReadDeclaredSize(ByteReader& file, DeclaredSize& out);

/// Where a GIF file's first frame lies.
struct GifFrame {
    std::uint32_t width;
    std::uint32_t height;
    int codeSize;             ///< of its compressed data; -1 when the file ends before it
    std::uint64_t dataStart;  ///< where the blocks of its compressed data begin
    std::uint64_t end;        ///< just past its data
};

/// Finds a GIF file's first frame the way the toolkit's decoder walks the
/// file; false for other files or a file cut short before the frame's size.
bool FindFirstGifFrame(ByteReader& file, GifFrame& out);

/// The header of a PNM file, as the toolkit reads it.
struct PnmHeader {
    char type;  ///< '1' to '6'
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t maxValue;  ///< of a sample; not there for bitmaps ('1', '4')
};

/// Reads a PNM file's header; false for other files.
bool ReadPnmHeader(ByteReader& file, PnmHeader& out);
