// GIF: sized by its first frame (which may exceed the logical screen), and
// handed to the toolkit's decoder as that frame alone, with its colour
// table and data made whole, so that the picture is the same on every run.
#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "gif_frame_data.h"
#include "picture_format.h"

namespace {

/// Where a GIF file's first frame lies.
struct GifFrame {
    std::uint64_t descriptorAt;  ///< where its image descriptor (the ',') is
    std::uint32_t width;
    std::uint32_t height;
    int codeSize;             ///< of its compressed data; -1 when the file ends before it
    std::uint64_t dataStart;  ///< where the blocks of its compressed data begin
    std::uint64_t end;        ///< just past its data
};

// Finds a GIF file's first frame the way the toolkit's decoder walks the
// file, skipping blocks as it skips them; false for other files or a file
// cut short before the frame's size.
bool FindFirstGifFrame(ByteReader& file, GifFrame& out)
{
    unsigned char b[13];
    if (!file.ReadAll(0, b, sizeof b) || std::memcmp(b, "GIF", 3) != 0) return false;
    std::uint64_t at = 13;
    if (b[10] & 0x80) at += 3u * (2u << (b[10] & 7));
    ByteCursor in(file, at);
    auto skipSubBlocks = [&in] {
        for (int length; (length = in.Next()) > 0;)
            for (int i = 0; i < length; ++i)
                if (in.Next() < 0) return;
    };
    for (;;) {
        const int type = in.Next();
        if (type < 0 || type == ';') return false;
        if (type == '!') {
            if (in.Next() == 0xF9) {  // read as six bytes whatever its length byte says
                for (int i = 0; i < 6; ++i) in.Next();
            } else {
                skipSubBlocks();
            }
        } else if (type == ',') {
            out.descriptorAt = in.Offset() - 1;
            unsigned char d[9];
            for (auto& c : d) {
                const int v = in.Next();
                if (v < 0) return false;
                c = static_cast<unsigned char>(v);
            }
            if (d[8] & 0x80)
                for (unsigned i = 0; i < 3u * (2u << (d[8] & 7)); ++i) in.Next();
            out.width = Le16(d + 4);
            out.height = Le16(d + 6);
            out.codeSize = in.Next();
            out.dataStart = in.Offset();
            if (out.codeSize >= 0) skipSubBlocks();
            out.end = in.Offset();
            return true;
        }
        // Any other byte is passed over, as the decoder does.
    }
}

// The toolkit returns the first frame at its own size.
bool Size(ByteReader& file, DeclaredSize& out)
{
    GifFrame frame;
    if (!FindFirstGifFrame(file, frame)) return false;
    out = {frame.width, frame.height};
    return true;
}

// The decoder fills a frame of no pixels, and sizes its code tables for
// code sizes up to 11 only.
std::string Hazard(ByteReader& file)
{
    GifFrame frame;
    if (!FindFirstGifFrame(file, frame)) return std::string();
    if (frame.width == 0 || frame.height == 0) return "the GIF frame has no pixels";
    if (frame.codeSize < 1 || frame.codeSize > 11) return "the GIF frame's code size is out of range";
    return std::string();
}

// The decoder draws a frame with a palette of 256 entries of which it fills
// only those the colour table has, from memory it never clears: a pixel
// whose index lies past the table, or any pixel of a frame with no table at
// all, would take whatever that memory held. The table the frame is drawn
// with is padded with black to 256 entries (one of 256 black entries is
// added where there is none), so every index has a colour.
void PadColourTable(std::vector<unsigned char>& bytes, const GifFrame& frame)
{
    constexpr std::size_t kFull = 3 * 256;
    const std::size_t at = frame.descriptorAt;
    if (bytes.size() != frame.dataStart || at + 10 > bytes.size()) return;  // cut short: refused or failed later
    const unsigned char local = bytes[at + 9];
    if (local & 0x80) {
        const std::size_t size = std::size_t{3} << ((local & 7) + 1);
        if (at + 10 + size > bytes.size()) return;  // a table cut short: the decoder fails on it
        bytes[at + 9] = static_cast<unsigned char>(local | 7);
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 10 + size), kFull - size, 0);
        return;
    }
    const unsigned char global = bytes[10];
    const std::size_t size = (global & 0x80) ? std::size_t{3} << ((global & 7) + 1) : 0;
    if (13 + size > at) return;  // a table cut short, or overlapping the frame
    bytes[10] = static_cast<unsigned char>(global | 0x87);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(13 + size), kFull - size, 0);
}

FirstPicture FirstGifFrame(ByteReader& file, const GifFrame& frame)
{
    std::vector<unsigned char> bytes(frame.dataStart);
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    PadColourTable(bytes, frame);
    // The data blocks, each as long as what the file holds of it, and always
    // a closing empty block: the decoder reads a block cut short by the end
    // of the file as if it were whole, and the end of the file as a block of
    // 4 gigabytes.
    std::vector<unsigned char> data;
    std::vector<std::size_t> blockLengths;
    for (std::uint64_t at = frame.dataStart; frame.codeSize >= 0;) {
        unsigned char block[256];
        if (!file.ReadAll(at, block, 1) || block[0] == 0) break;
        const std::size_t got = file.ReadAt(at + 1, block + 1, block[0]);
        if (got == 0) break;
        data.insert(data.end(), block + 1, block + 1 + got);
        blockLengths.push_back(got);
        at += 1 + got;
    }
    const GifFrameCompletion completion =
        CompleteGifFrameData(data, frame.codeSize, static_cast<std::uint64_t>(frame.width) * frame.height);
    if (!completion.problem.empty()) return {{}, completion.problem};
    if (completion.completed) {
        // Completed data, in blocks of the largest size.
        blockLengths.clear();
        for (std::size_t left = data.size(); left > 0; left -= blockLengths.back())
            blockLengths.push_back(std::min<std::size_t>(left, 255));
    }
    std::size_t from = 0;
    for (const std::size_t length : blockLengths) {
        bytes.push_back(static_cast<unsigned char>(length));
        bytes.insert(bytes.end(), data.begin() + from, data.begin() + from + length);
        from += length;
    }
    bytes.push_back(0);
    bytes.push_back(';');
    // The decoder may stop inside the frame's data once the frame is full,
    // and would read what follows as further frames of an animation; as a
    // GIF87a file it reads one picture only.
    std::memcpy(bytes.data() + 3, "87a", 3);
    return {bytes, std::string()};
}

// Of a GIF file, the file cut after its first frame, as a single picture:
// the toolkit's decoder would otherwise decode every frame, each as large
// as the picture, and take leftovers of one frame's data for further frames.
FirstPicture FirstFrameOnly(ByteReader& file)
{
    unsigned char head[4];
    if (!file.ReadAll(0, head, sizeof head) || std::memcmp(head, "GIF", 3) != 0) return {};
    GifFrame frame;
    // Without a frame the decoder fails, but may first read a comment cut
    // short by the end of the file as one of 4 gigabytes.
    if (!FindFirstGifFrame(file, frame)) return {{}, "the GIF file has no picture"};
    return FirstGifFrame(file, frame);
}

}  // namespace

const PictureFormat& GifFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "GIF";
        f.declaredSize = Size;
        f.firstPicture = FirstFrameOnly;
        f.hazard = Hazard;
        f.toolkitType = wxBITMAP_TYPE_GIF;
        f.extensions = "gif";
        f.mimeTypes = "image/gif";
        return f;
    }();
    return format;
}
