// Windows bitmaps and the files built of them: BMP, ICO, CUR and animated
// cursors (ANI). Their sizes come from each bitmap's own info header; the
// toolkit's decoders are kept from writing run-length coded pixels outside
// the picture, and a palette shorter than the bits per pixel can index is
// padded with black, since the decoder sizes its palette by the count in
// the header but looks up every index the pixels hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "picture_format.h"

namespace {

// A bitmap's size from its info header (12 bytes of it).
DeclaredSize DibSize(const unsigned char* dib)
{
    if (Le32(dib) == 12) return {Le16(dib + 4), Le16(dib + 6)};
    const auto height = static_cast<std::int32_t>(Le32(dib + 8));
    return {Le32(dib + 4), static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height)};
}

bool BmpSize(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[26];
    if (!file.ReadAll(0, b, sizeof b) || b[0] != 'B' || b[1] != 'M') return false;
    out = DibSize(b + 14);
    return true;
}

// An icon file holds several pictures, bitmaps or PNG files; the largest
// stands for the file. Each is read from its own header, not from the
// directory, whose sizes are single bytes. Cursor files are read so too.
bool IconSize(ByteReader& file, DeclaredSize& out)
{
    const std::uint64_t base = 0;
    unsigned char b[6];
    if (!file.ReadAll(base, b, sizeof b) || Le16(b) != 0 || (Le16(b + 2) != 1 && Le16(b + 2) != 2)) return false;
    const std::uint32_t count = Le16(b + 4);
    if (count == 0) return false;
    std::vector<unsigned char> directory(16u * count);
    if (!file.ReadAll(base + 6, directory.data(), directory.size())) return false;
    bool any = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = base + Le32(directory.data() + 16 * i + 12);
        unsigned char h[24];
        const std::size_t n = file.ReadAt(at, h, sizeof h);
        DeclaredSize picture;
        if (n == 24 && h[0] == 0x89 && std::memcmp(h + 1, "PNG", 3) == 0) {
            picture = {Be32(h + 16), Be32(h + 20)};
        } else if (n >= 12) {
            picture = DibSize(h);
            picture = {picture.width, picture.height / 2};  // the mask's rows are counted too
        } else {
            continue;
        }
        const auto pixels = [](const DeclaredSize& d) { return static_cast<std::uint64_t>(d.width) * d.height; };
        if (!any || pixels(picture) > pixels(out)) out = picture;
        any = true;
    }
    return any;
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

const char kRunsOutside[] = "the bitmap's run-length data runs outside the picture";

std::string BmpHazard(ByteReader& file)
{
    unsigned char h[14];
    DibLayout dib;
    if (!file.ReadAll(0, h, sizeof h) || h[0] != 'B' || h[1] != 'M' || !ReadDibLayout(file, 14, dib) ||
        !RunLengthCoded(dib))
        return std::string();
    // The decoder moves on from the palette to where the file header places
    // the pixels, never back.
    const std::int64_t pixelsAt = static_cast<std::int32_t>(Le32(h + 10));
    const std::uint64_t at = dib.paletteEnd + std::max<std::int64_t>(0, pixelsAt - static_cast<std::int64_t>(dib.counted));
    return RunsLeavePicture(file, at, dib.width, dib.height < 0 ? -dib.height : dib.height, dib.compression)
               ? kRunsOutside
               : std::string();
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
std::string IconHazard(ByteReader& file)
{
    std::uint64_t at = 0;
    DibLayout dib;
    if (!ShownIcon(file, at) || !ReadDibLayout(file, at, dib) || !RunLengthCoded(dib)) return std::string();
    const std::int64_t height = dib.height / 2;
    return RunsLeavePicture(file, dib.paletteEnd, dib.width, height < 0 ? -height : height, dib.compression)
               ? kRunsOutside
               : std::string();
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
    return {bytes, std::string()};
}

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

// Of an animated cursor (a RIFF file), the icon its first step shows: the
// toolkit's decoder trusts the counts and indices in the file.
FirstPicture FirstCursorStep(ByteReader& file)
{
    unsigned char head[4];
    if (!file.ReadAll(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0) return {};
    return FirstCursorIcon(file);
}

std::vector<unsigned char> BitmapMended(ByteReader& file, std::uint64_t) { return BitmapWithFullPalette(file); }
std::vector<unsigned char> IconMended(ByteReader& file, std::uint64_t) { return IconWithFullPalettes(file); }

}  // namespace

const PictureFormat& BmpFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "BMP";
        f.declaredSize = BmpSize;
        f.hazard = BmpHazard;
        f.mended = BitmapMended;
        f.toolkitType = wxBITMAP_TYPE_BMP;
        f.extensions = "bmp";
        f.mimeTypes = "image/bmp";
        return f;
    }();
    return format;
}

const PictureFormat& IcoFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "ICO";
        f.declaredSize = IconSize;
        f.hazard = IconHazard;
        f.mended = IconMended;
        f.toolkitType = wxBITMAP_TYPE_ICO;
        f.extensions = "ico";
        f.mimeTypes = "image/vnd.microsoft.icon";
        return f;
    }();
    return format;
}

// A cursor file is an icon file of another type; its size is read with the
// icons'.
const PictureFormat& CurFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "CUR";
        f.hazard = IconHazard;
        f.mended = IconMended;
        f.toolkitType = wxBITMAP_TYPE_CUR;
        f.extensions = "cur";
        f.mimeTypes = "image/x-win-bitmap";
        return f;
    }();
    return format;
}

// An animated cursor is handed to the decoder as the icon it shows first,
// which the icon or cursor decoder then reads.
const PictureFormat& AniFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "ANI";
        f.firstPicture = FirstCursorStep;
        f.toolkitType = wxBITMAP_TYPE_ANI;
        f.extensions = "ani";
        f.mimeTypes = "application/x-navi-animation";
        return f;
    }();
    return format;
}
