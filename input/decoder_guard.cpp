#include "decoder_guard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gif_frame_data.h"
#include "image_size.h"
#include "pcx_lines.h"

namespace {

std::uint32_t Be16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
std::uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }
std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}


// The GIF decoder fills a frame of no pixels, and sizes its code tables for
// code sizes up to 11 only.
wxString GifHazard(ByteReader& file)
{
    GifFrame frame;
    if (!FindFirstGifFrame(file, frame)) return wxString();
    if (frame.width == 0 || frame.height == 0) return "the GIF frame has no pixels";
    if (frame.codeSize < 1 || frame.codeSize > 11) return "the GIF frame's code size is out of range";
    return wxString();
}

// The PNM decoder scales every sample by 255 / the largest sample value.
wxString PnmHazard(ByteReader& file)
{
    PnmHeader header;
    if (!ReadPnmHeader(file, header) || header.type == '1' || header.type == '4') return wxString();
    return header.maxValue == 0 ? wxString("the largest sample value of the PNM file is 0") : wxString();
}

// The Amiga picture decoder trusts its header: it divides by the row size,
// reads a palette that may be missing, and reads a body cut short past its
// end. Chunks are walked as it walks them, up to the body.
wxString IffHazard(ByteReader& file)
{
    unsigned char head[12];
    if (!file.ReadAll(0, head, sizeof head) || std::memcmp(head, "FORM", 4) != 0 ||
        std::memcmp(head + 8, "ILBM", 4) != 0)
        return wxString();
    bool header = false, viewModes = false;
    std::uint32_t width = 0, height = 0, planes = 0, compression = 0, transparent = 0, modes = 0, colours = 0;
    for (std::uint64_t at = 12;;) {
        unsigned char chunk[8], data[16];
        if (!file.ReadAll(at, chunk, sizeof chunk)) return wxString();
        const std::uint64_t length = (static_cast<std::uint64_t>(Be32(chunk + 4)) + 1) & 0xFFFFFFFEu;
        const std::size_t present = file.ReadAt(at + 8, data, std::min<std::uint64_t>(length, sizeof data));
        unsigned char probe;
        const bool truncated = length > 0 && file.ReadAt(at + 8 + length - 1, &probe, 1) == 0;
        if (std::memcmp(chunk, "BMHD", 4) == 0) {
            if (length < 14 || truncated || present < 14) return wxString();
            width = Be16(data);
            height = Be16(data + 2);
            planes = data[8];
            compression = data[10];
            transparent = Be16(data + 12);
            header = true;
        } else if (std::memcmp(chunk, "CMAP", 4) == 0) {
            if (truncated) return wxString();
            colours = static_cast<std::uint32_t>(length / 3);
        } else if (std::memcmp(chunk, "CAMG", 4) == 0) {
            if (length < 4 || truncated || present < 4) return wxString();
            modes = Be32(data);
            viewModes = true;
        } else if (std::memcmp(chunk, "BODY", 4) == 0) {
            if (!header) return wxString();
            if (width == 0 || height == 0) return "the picture has no pixels";
            if (!((planes >= 1 && planes <= 8) || planes == 24)) return "the picture's bit planes are out of range";
            if (truncated && compression != 1) return "the picture data is cut short";
            const std::uint64_t rowBytes = (width + 15) / 16 * 2;
            if (rowBytes * height * planes >= 0x80000000u) return "the picture is too large to unpack";
            const bool ham8 = planes == 8 && viewModes && (modes & 0x800);
            const bool ehb = planes > 5 && planes < 8 && viewModes && (modes & 0x80);
            const bool ham = planes > 5 && planes < 8 && viewModes && !(modes & 0x80) && (modes & 0x800);
            std::uint32_t palette = colours;
            if (planes == 24 || ham8) {
                if (colours == 0) return "the picture has no palette";
            } else {
                palette = std::max(colours, ehb ? 64u : ham ? 16u : 1u << planes);
            }
            if (transparent >= palette) return "the picture's transparent colour is not in its palette";
            return wxString();
        }
        at += 8 + length;
    }
}

// The Targa decoder reads a palette entry of any size into four bytes, an
// image's pixels through a palette that is not there, and writes alpha that
// it has not made room for.
wxString TgaHazard(ByteReader& file)
{
    unsigned char h[18];
    if (!file.ReadAll(0, h, sizeof h)) return wxString();
    const unsigned mapped = h[1], type = h[2], paletteStart = h[3] | h[4] << 8, paletteBits = h[7], bits = h[16];
    if (mapped == 1 && !(paletteBits == 15 || paletteBits == 16 || paletteBits == 24 || paletteBits == 32))
        return "the Targa palette's entries have an impossible size";
    if (mapped == 1 && paletteStart != 0) return "the Targa palette does not start at its first entry";
    const bool indexed = type == 1 || type == 9, rgb = type == 2 || type == 10, grey = type == 3 || type == 11;
    if (indexed && mapped != 1) return "the Targa picture's colours refer to a palette it does not have";
    if ((indexed && bits != 8 && bits != 16) || (rgb && bits != 16 && bits != 24 && bits != 32) ||
        (grey && bits != 8 && bits != 16))
        return "the Targa picture's bits per pixel do not fit its kind";
    const bool alphaMade = mapped == 1 ? (paletteBits == 16 || paletteBits == 32) : (bits == 16 || bits == 32);
    const bool alphaUsed = bits == 16 || (rgb && bits == 32);
    if ((indexed || rgb || grey) && alphaUsed && !alphaMade) return "the Targa picture's transparency has no place";
    return wxString();
}

// The bitmap decoder writes run-length coded pixels without keeping them in
// their row, and so past the picture's memory. Runs are followed here as
// the format defines them, from `at`; true when one leaves its row or the
// picture.
bool RunsLeavePicture(ByteReader& file, std::uint64_t at, std::int64_t width, std::int64_t height,
                      std::uint32_t compression)
{
    ByteCursor in(file, at);
    std::int64_t x = 0, y = 0;
    for (;;) {
        const int count = in.Next(), value = in.Next();
        if (count < 0 || value < 0) return false;
        if (count > 0) {
            if (y >= height || x + count > width) return true;
            x += count;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return false;
        } else if (value == 2) {
            const int dx = in.Next(), dy = in.Next();
            if (dx < 0 || dy < 0) return false;
            x += dx;
            y += dy;
            if (x > width || y > height) return true;
        } else {
            if (y >= height || x + value > width) return true;
            x += value;
            const int bytes = compression == 1 ? value : (value + 1) / 2;
            for (int i = 0; i < bytes + (bytes & 1); ++i) in.Next();
        }
    }
}

// What the decoder knows of a bitmap once it has read its info header and
// palette, which follow one another from `dib`.
struct DibLayout {
    std::int64_t width, height;
    std::uint32_t bits, compression;
    std::int32_t headerSize;
    std::uint64_t paletteEnd;  ///< where the decoder has read up to
    std::uint64_t counted;     ///< the same, counting the info header by its size field
};

bool ReadDibLayout(ByteReader& file, std::uint64_t dib, DibLayout& out)
{
    unsigned char info[40];
    if (!file.ReadAll(dib, info, sizeof info)) return false;
    out.headerSize = static_cast<std::int32_t>(Le32(info));
    if (out.headerSize == 12) return false;  // the oldest header: no compression
    out.width = static_cast<std::int32_t>(Le32(info + 4));
    out.height = static_cast<std::int32_t>(Le32(info + 8));
    out.bits = info[14] | info[15] << 8;
    out.compression = Le32(info + 16);
    const std::int32_t used = static_cast<std::int32_t>(Le32(info + 32));
    const std::uint64_t colours = used > 0 ? used : out.bits < 16 ? 1u << out.bits : 0;
    out.paletteEnd = dib + std::max<std::int32_t>(out.headerSize, 40) + 4 * colours;
    out.counted = out.paletteEnd + out.headerSize - std::max<std::int32_t>(out.headerSize, 40);
    return true;
}

bool RunLengthCoded(const DibLayout& dib)
{
    return (dib.compression == 1 && dib.bits == 8) || (dib.compression == 2 && dib.bits == 4);
}

const wxString kRunsOutside = "the bitmap's run-length data runs outside the picture";

wxString BmpHazard(ByteReader& file)
{
    unsigned char h[14];
    DibLayout dib;
    if (!file.ReadAll(0, h, sizeof h) || h[0] != 'B' || h[1] != 'M' || !ReadDibLayout(file, 14, dib) ||
        !RunLengthCoded(dib))
        return wxString();
    // The decoder moves on from the palette to where the file header places
    // the pixels, never back.
    const std::int64_t pixelsAt = static_cast<std::int32_t>(Le32(h + 10));
    const std::uint64_t at = dib.paletteEnd + std::max<std::int64_t>(0, pixelsAt - static_cast<std::int64_t>(dib.counted));
    return RunsLeavePicture(file, at, dib.width, dib.height < 0 ? -dib.height : dib.height, dib.compression)
               ? kRunsOutside
               : wxString();
}

// The icon the decoder shows of an icon or cursor file: the widest, and of
// those the one of most colours, the last of equals.
bool ShownIcon(ByteReader& file, std::uint64_t& dib)
{
    unsigned char h[6];
    if (!file.ReadAll(0, h, sizeof h)) return false;
    const unsigned count = h[4] | h[5] << 8;
    unsigned widest = 0, mostColours = 0;
    bool found = false;
    for (unsigned i = 0; i < count; ++i) {
        unsigned char entry[16];
        if (!file.ReadAll(6 + 16 * i, entry, sizeof entry)) return false;
        const unsigned width = entry[0] ? entry[0] : 256, colours = entry[2] ? entry[2] : 255;
        if (width >= widest && colours >= mostColours) {
            widest = width;
            mostColours = colours;
            dib = Le32(entry + 12);
            found = true;
        }
    }
    return found;
}

// An icon's bitmap is run-length coded as a bitmap file's is; its pixels
// follow its palette, and its height counts the mask's rows too.
wxString IconHazard(ByteReader& file)
{
    std::uint64_t at = 0;
    DibLayout dib;
    if (!ShownIcon(file, at) || !ReadDibLayout(file, at, dib) || !RunLengthCoded(dib)) return wxString();
    const std::int64_t height = dib.height / 2;
    return RunsLeavePicture(file, dib.paletteEnd, dib.width, height < 0 ? -height : height, dib.compression)
               ? kRunsOutside
               : wxString();
}

}  // namespace

wxString DecoderHazard(ByteReader& file, wxBitmapType type)
{
    switch (type) {
    case wxBITMAP_TYPE_GIF: return GifHazard(file);
    case wxBITMAP_TYPE_PNM: return PnmHazard(file);
    case wxBITMAP_TYPE_IFF: return IffHazard(file);
    case wxBITMAP_TYPE_TGA: return TgaHazard(file);
    case wxBITMAP_TYPE_BMP: return BmpHazard(file);
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR: return IconHazard(file);
    case wxBITMAP_TYPE_PCX: return PcxHazard(file);
    default: return wxString();
    }
}

namespace {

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
    return {bytes, wxString()};
}

// The icon chunk shown first by an animated cursor: the first, or the one
// its step sequence names first. Chunks are walked to the end of the file,
// lists entered.
FirstPicture FirstCursorIcon(ByteReader& file)
{
    struct Chunk {
        std::uint64_t at;
        std::uint32_t size;
    };
    std::vector<Chunk> icons;
    bool header = false, sequenced = false;
    std::uint32_t firstStep = 0;
    for (std::uint64_t at = 12;;) {
        unsigned char head[12];
        if (!file.ReadAll(at, head, 8)) break;
        const std::uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "LIST", 4) == 0) {
            at += 12;
            continue;
        }
        if (std::memcmp(head, "anih", 4) == 0) header = true;
        if (std::memcmp(head, "icon", 4) == 0) icons.push_back({at + 8, size});
        if (std::memcmp(head, "seq ", 4) == 0 && !sequenced && file.ReadAll(at + 8, head, 4)) {
            sequenced = true;
            firstStep = Le32(head);
        }
        at += 8 + static_cast<std::uint64_t>(size) + (size & 1);
    }
    if (!header) return {};  // not an animated cursor: no decoder takes it
    if (icons.empty()) return {{}, "the animated cursor has no icon"};
    if (firstStep >= icons.size()) return {{}, "the animated cursor shows an icon it does not have"};
    // What the chunk holds, which may be far less than its size claims.
    const Chunk icon = icons[firstStep];
    std::vector<unsigned char> bytes;
    for (std::size_t got = 0; bytes.size() < icon.size; got = bytes.size()) {
        bytes.resize(std::min<std::size_t>(icon.size, got + 65536));
        bytes.resize(got + file.ReadAt(icon.at + got, bytes.data() + got, bytes.size() - got));
        if (bytes.size() == got) break;
    }
    if (bytes.empty()) return {{}, "the animated cursor's icon is empty"};
    return {bytes, wxString()};
}

}  // namespace

FirstPicture FirstPictureOnly(ByteReader& file)
{
    unsigned char head[4];
    if (!file.ReadAll(0, head, sizeof head)) return {};
    if (std::memcmp(head, "RIFF", 4) == 0) return FirstCursorIcon(file);
    if (std::memcmp(head, "GIF", 3) != 0) return {};
    GifFrame frame;
    // Without a frame the decoder fails, but may first read a comment cut
    // short by the end of the file as one of 4 gigabytes.
    if (!FindFirstGifFrame(file, frame)) return {{}, "the GIF file has no picture"};
    return FirstGifFrame(file, frame);
}

namespace {

std::vector<unsigned char> WholeFile(ByteReader& file)
{
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    for (std::uint64_t at = 0;;) {
        const std::size_t got = file.ReadAt(at, chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + got);
        at += got;
        if (got < sizeof chunk) break;
    }
    return bytes;
}

void PutLe32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Where padding went into a bitmap's palette, and how much.
struct PalettePadding {
    std::size_t at = 0;
    std::uint32_t added = 0;
};

// Pads the palette of the bitmap whose info header starts at `dib` with
// black to every index its bits per pixel can hold, and says so in the
// header. The decoder reads the palette right after the info header, which
// is 40 bytes however small its size field says it is (12, the oldest
// header, has no palette count).
bool ShortPalette(const unsigned char* info)
{
    const std::int32_t headerSize = static_cast<std::int32_t>(Le32(info));
    const std::uint32_t bits = info[14] | info[15] << 8;
    const std::int32_t used = static_cast<std::int32_t>(Le32(info + 32));
    return headerSize != 12 && (bits == 1 || bits == 4 || bits == 8) && used > 0 && used < (1 << bits);
}

PalettePadding PadPalette(std::vector<unsigned char>& bytes, std::size_t dib)
{
    if (dib + 40 > bytes.size() || !ShortPalette(&bytes[dib])) return {};
    const std::int32_t headerSize = static_cast<std::int32_t>(Le32(&bytes[dib]));
    const std::int32_t used = static_cast<std::int32_t>(Le32(&bytes[dib + 32]));
    const std::int32_t full = 1 << (bytes[dib + 14] | bytes[dib + 15] << 8);
    const std::uint64_t paletteEnd = dib + std::max<std::int64_t>(headerSize, 40) + 4 * static_cast<std::uint64_t>(used);
    if (bytes.size() < paletteEnd) return {};  // cut short: the decoder fails on it as it is
    const std::uint32_t added = 4 * static_cast<std::uint32_t>(full - used);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(paletteEnd), added, 0);
    PutLe32(bytes, dib + 32, static_cast<std::uint32_t>(full));
    return {static_cast<std::size_t>(paletteEnd), added};
}

// The decoder sizes its palette by the count in the header but looks up
// every index the pixels hold, so an index past a short palette would read
// memory outside it and give a different picture from run to run.
std::vector<unsigned char> BitmapWithFullPalette(ByteReader& file)
{
    unsigned char h[14 + 40];
    if (!file.ReadAll(0, h, sizeof h) || h[0] != 'B' || h[1] != 'M' || !ShortPalette(h + 14)) return {};
    std::vector<unsigned char> bytes = WholeFile(file);
    const PalettePadding padding = PadPalette(bytes, 14);
    if (padding.added == 0) return {};
    // The decoder moves on from the palette to where the file header places
    // the pixels, counting the info header by its size field; pixels placed
    // before that are read where the palette ends, which the padding keeps.
    const std::int32_t headerSize = static_cast<std::int32_t>(Le32(h + 14));
    const std::int64_t pixelsAt = static_cast<std::int32_t>(Le32(h + 10));
    const std::int64_t counted =
        static_cast<std::int64_t>(padding.at) + headerSize - std::max<std::int64_t>(headerSize, 40);
    if (pixelsAt > counted) PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelsAt + padding.added));
    return bytes;
}

// An icon or cursor file with the palette of every bitmap it holds padded;
// its pictures are found through the directory, whose offsets move with
// the bytes they point at.
std::vector<unsigned char> IconWithFullPalettes(ByteReader& file)
{
    unsigned char h[6];
    if (!file.ReadAll(0, h, sizeof h)) return {};
    const std::size_t count = h[4] | h[5] << 8;
    std::vector<std::size_t> dibs;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char entry[16], info[40];
        if (!file.ReadAll(6 + 16 * i, entry, sizeof entry)) return {};
        const std::uint32_t dib = Le32(entry + 12);
        if (file.ReadAll(dib, info, sizeof info) && ShortPalette(info)) dibs.push_back(dib);
    }
    if (dibs.empty()) return {};
    std::vector<unsigned char> bytes = WholeFile(file);
    std::sort(dibs.begin(), dibs.end());
    dibs.erase(std::unique(dibs.begin(), dibs.end()), dibs.end());
    bool padded = false;
    // From the last picture back, so that the pictures still to pad stay
    // where they were found.
    for (auto dib = dibs.rbegin(); dib != dibs.rend(); ++dib) {
        const PalettePadding padding = PadPalette(bytes, *dib);
        if (padding.added == 0) continue;
        padded = true;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = 6 + 16 * i + 12;
            const std::uint32_t offset = Le32(&bytes[entry]);
            if (offset >= padding.at) PutLe32(bytes, entry, offset + padding.added);
        }
    }
    return padded ? bytes : std::vector<unsigned char>();
}

}  // namespace

std::vector<unsigned char> MendedForDecoder(ByteReader& file, wxBitmapType type, std::uint64_t maxPixels)
{
    switch (type) {
    case wxBITMAP_TYPE_BMP: return BitmapWithFullPalette(file);
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR: return IconWithFullPalettes(file);
    case wxBITMAP_TYPE_PCX: return PcxWithWholeLines(file, maxPixels);
    default: return {};
    }
}
