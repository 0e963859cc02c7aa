#include "image_size.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>
#include <vector>

#include <wx/stream.h>

std::size_t ByteReader::ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count)
{
    if (count == 0) return 0;
    stream_.Reset();
    if (stream_.SeekI(static_cast<wxFileOffset>(offset)) == wxInvalidOffset) return 0;
    stream_.Read(out, count);
    return stream_.LastRead();
}

namespace {

std::uint32_t Be16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
std::uint32_t Le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[1]) << 8 | p[0]; }
std::uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p + 2) << 16 | Le16(p); }

DeclaredSize Single(std::uint32_t width, std::uint32_t height)
{
    return {width, height};
}

bool Png(ByteReader& file, DeclaredSize& out)
{
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char b[24];
    if (!file.ReadAll(0, b, sizeof b) || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    out = Single(Be32(b + 16), Be32(b + 20));
    return true;
}

}  // namespace

// Blocks are skipped the way the toolkit's decoder skips them.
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

// Read as the toolkit's text stream reads it: comment lines may come before
// the magic number and after its line, whose rest is ignored; each number is
// a word between blanks or line ends, taken as strtoul takes it (so "-1" is
// 4294967295) and cut to the width of the toolkit's variable.
bool ReadPnmHeader(ByteReader& file, PnmHeader& out)
{
    ByteCursor in(file, 0);
    int c = in.Next();
    // A NUL byte ends a line or a word, as a line end or a blank does.
    auto skipLine = [&] {
        while (c > 0 && c != '\n' && c != '\r') c = in.Next();
        if (c == 0) c = in.Next();
        if (c == '\r') c = in.Next();
        if (c == '\n') c = in.Next();
    };
    auto skipComments = [&] {
        while (c == '#') skipLine();
    };
    auto blank = [](int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; };
    auto word = [&] {
        std::string w;
        while (c > 0 && blank(c)) c = in.Next();
        for (; c > 0 && !blank(c); c = in.Next()) w += static_cast<char>(c);
        if (c >= 0) c = in.Next();  // what ended the word
        return std::strtoul(w.c_str(), nullptr, 10);
    };
    skipComments();
    if (c != 'P') return false;
    c = in.Next();
    if (c < '1' || c > '6') return false;
    out.type = static_cast<char>(c);
    skipLine();
    skipComments();
    out.width = static_cast<std::uint32_t>(word());
    out.height = static_cast<std::uint32_t>(word());
    skipComments();
    out.maxValue = static_cast<std::uint16_t>(word());
    return true;
}

namespace {

// The toolkit returns the first frame at its own size, which may exceed the
// logical screen.
bool Gif(ByteReader& file, DeclaredSize& out)
{
    GifFrame frame;
    if (!FindFirstGifFrame(file, frame)) return false;
    out = Single(frame.width, frame.height);
    return true;
}

// Segments are walked the way the JPEG library looks for markers: bytes
// other than 0xFF between segments are skipped, and so is fill.
bool Jpeg(ByteReader& file, DeclaredSize& out)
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
            out = Single(Be16(segment + 5), Be16(segment + 3));
            return true;
        }
        at += Be16(segment);
    }
}

// A bitmap's size from its info header (12 bytes of it).
DeclaredSize DibSize(const unsigned char* dib)
{
    if (Le32(dib) == 12) return Single(Le16(dib + 4), Le16(dib + 6));
    const auto height = static_cast<std::int32_t>(Le32(dib + 8));
    return Single(Le32(dib + 4), static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height));
}

bool Bmp(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[26];
    if (!file.ReadAll(0, b, sizeof b) || b[0] != 'B' || b[1] != 'M') return false;
    out = DibSize(b + 14);
    return true;
}

bool Tiff(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[8];
    if (!file.ReadAll(0, b, sizeof b)) return false;
    const bool little = b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0;
    const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42;
    if (!little && !big) return false;
    auto u16 = [&](const unsigned char* p) { return little ? Le16(p) : Be16(p); };
    auto u32 = [&](const unsigned char* p) { return little ? Le32(p) : Be32(p); };
    const std::uint64_t ifd = u32(b + 4);
    unsigned char countBytes[2];
    if (!file.ReadAll(ifd, countBytes, 2)) return false;
    std::vector<unsigned char> entries(12u * u16(countBytes));
    if (!file.ReadAll(ifd + 2, entries.data(), entries.size())) return false;
    std::uint32_t width = 0, height = 0;
    for (std::size_t k = 0; k < entries.size(); k += 12) {
        const unsigned char* e = entries.data() + k;
        const std::uint32_t tag = u16(e), type = u16(e + 2);
        const std::uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (!width || !height) return false;
    out = Single(width, height);
    return true;
}

bool Pnm(ByteReader& file, DeclaredSize& out)
{
    PnmHeader header;
    if (!ReadPnmHeader(file, header)) return false;
    out = Single(header.width, header.height);
    return true;
}

bool Pcx(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[12];
    if (!file.ReadAll(0, b, sizeof b) || b[0] != 0x0A || b[2] != 1) return false;
    const std::uint32_t xmin = Le16(b + 4), ymin = Le16(b + 6), xmax = Le16(b + 8), ymax = Le16(b + 10);
    if (xmax < xmin || ymax < ymin) return false;
    out = Single(xmax - xmin + 1, ymax - ymin + 1);
    return true;
}

bool Tga(ByteReader& file, DeclaredSize& out)
{
    // No signature: accept only the image types the format defines.
    unsigned char b[18];
    if (!file.ReadAll(0, b, sizeof b) || b[1] > 1) return false;
    const unsigned type = b[2];
    if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
    out = Single(Le16(b + 12), Le16(b + 14));
    return true;
}

// An icon file holds several pictures, bitmaps or PNG files; the largest
// stands for the file. Each is read from its own header, not from the
// directory, whose sizes are single bytes.
bool IconsAt(ByteReader& file, std::uint64_t base, DeclaredSize& out)
{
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
            picture = Single(Be32(h + 16), Be32(h + 20));
        } else if (n >= 12) {
            picture = DibSize(h);
            picture = Single(picture.width, picture.height / 2);  // the mask's rows are counted too
        } else {
            continue;
        }
        const auto pixels = [](const DeclaredSize& d) { return static_cast<std::uint64_t>(d.width) * d.height; };
        if (!any || pixels(picture) > pixels(out)) out = picture;
        any = true;
    }
    return any;
}

bool Ico(ByteReader& file, DeclaredSize& out) { return IconsAt(file, 0, out); }

// Chunks are walked as the toolkit walks them, up to the picture's body.
bool Iff(ByteReader& file, DeclaredSize& out)
{
    unsigned char b[12];
    if (!file.ReadAll(0, b, sizeof b) || std::memcmp(b, "FORM", 4) != 0 || std::memcmp(b + 8, "ILBM", 4) != 0)
        return false;
    for (std::uint64_t at = 12;;) {
        unsigned char chunk[12];
        if (!file.ReadAll(at, chunk, 8)) return false;
        const std::uint64_t size = (static_cast<std::uint64_t>(Be32(chunk + 4)) + 1) & ~1ull;
        if (std::memcmp(chunk, "BMHD", 4) == 0) {
            if (!file.ReadAll(at + 8, chunk + 8, 4)) return false;
            out = Single(Be16(chunk + 8), Be16(chunk + 10));
            return true;
        }
        if (std::memcmp(chunk, "BODY", 4) == 0) return false;
        at += 8 + size;
    }
}

}  // namespace

bool ReadDeclaredSize(ByteReader& file, DeclaredSize& out)
{
    // In the order the toolkit tries its handlers, where two could claim a file.
    for (auto reader : {Bmp, Png, Jpeg, Tiff, Gif, Pnm, Pcx, Iff, Ico, Tga})
        if (reader(file, out)) return true;
    return false;
}
