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

// Bytes read one at a time through a buffer, for the formats whose headers
// are walked byte by byte.
class ByteCursor {
public:
    ByteCursor(ByteReader& file, std::uint64_t at) : file_(file), at_(at) {}
    /// The next byte, or -1 at the end of the file.
    int Next()
    {
        if (pos_ == size_) {
            size_ = file_.ReadAt(at_, buffer_, sizeof buffer_);
            at_ += size_;
            pos_ = 0;
            if (size_ == 0) return -1;
        }
        return buffer_[pos_++];
    }
    /// Offset of the byte Next() returns.
    std::uint64_t Offset() const { return at_ - size_ + pos_; }

private:
    ByteReader& file_;
    std::uint64_t at_;
    unsigned char buffer_[4096];
    std::size_t size_ = 0, pos_ = 0;
};

/// The size declared by a PNG, GIF, JPEG, BMP, TIFF, PNM, PCX, TGA, ICO, CUR
/// or IFF file; false for other formats or a header cut short.
bool ReadDeclaredSize(ByteReader& file, DeclaredSize& out);

/// Where a GIF file's first frame lies.
struct GifFrame {
    std::uint64_t descriptorAt;  ///< where its image descriptor (the ',') is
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
