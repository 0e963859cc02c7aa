// The PNG row reader against the toolkit's PNG reader, on pictures written
// here with libpng and then damaged on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "row_decoder.h"
#include "rows_vs_toolkit.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The exact text the row reader must give for every kind of damage tested here. A failure of the
// input itself has to come through with its own message instead, which the read error test at the
// end checks.
const char kDamaged[] = "the image data is damaged";

// The recipe from which Write makes a file. The defaults give a small RGB picture 33 pixels wide,
// so rows at depths below 8 end in the middle of a byte.
struct PictureKind {
    int width = 33, height = 17;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    int paletteSize = 0;             ///< 0: every index the depth allows (at most 256)
    std::vector<png_byte> tRNS;      ///< palette alpha, one per entry from the first
    bool colourKey = false;          ///< grey or RGB tRNS: the first pixel's colour turns transparent
    bool indexPastPalette = false;   ///< some pixels name an entry the palette does not have
    std::size_t idatSize = 0;        ///< 0: libpng's own; small values give many IDAT chunks
};

// libpng requires that an error handler never returns. Aborting here is also why Write needs no
// setjmp.
[[noreturn]] void WriterFailed(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "writing a test picture failed: %s\n", message);
    std::abort();
}

// The io pointer is the Bytes object that Write hands to png_set_write_fn, so it has to live until
// png_write_end is done.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Grey and palette pictures both fall to the default of one sample per pixel.
int Channels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Samples that cover the whole range of the depth, differently in every row.
unsigned Sample(unsigned& seed, int bitDepth)
{
    // The seed is carried from call to call and wraps as unsigned arithmetic, so the same start
    // gives the same samples in every run. The lowest eight bits are dropped because they repeat
    // after a short period in a generator of this form.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & ((1u << bitDepth) - 1);
}

// Puts one sample at its place in a row, high bits first as PNG wants. Depths up to 8 are OR-ed
// in, so the row must start out zeroed and each index may be written only once. At depth 2, index
// 5 begins at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
void Pack(png_bytep row, std::size_t index, int bitDepth, unsigned value)
{
    if (bitDepth == 16) {
        row[index * 2] = static_cast<png_byte>(value >> 8);
        row[index * 2 + 1] = static_cast<png_byte>(value);
    } else {
        const std::size_t bit = index * bitDepth;
        row[bit / 8] |= static_cast<png_byte>(value << (8 - bitDepth - bit % 8));
    }
}

// Encodes a picture in memory from generated samples. The result depends on the recipe alone, so
// two calls with the same kind give the same pixels. Header, palette and transparency must all be
// set before png_write_info, which writes them ahead of the pixels.
Bytes Write(const PictureKind& kind)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriterFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, nullptr);
    // Turns libpng's benign errors into warnings; otherwise they would end in WriterFailed and
    // abort the run.
    png_set_benign_errors(png, 1);
    // Pictures with indexPastPalette break the palette on purpose, so libpng must not check the
    // indexes while writing.
    png_set_check_for_invalid_index(png, 0);
    if (kind.idatSize) png_set_compression_buffer_size(png, kind.idatSize);
    png_set_IHDR(png, info, kind.width, kind.height, kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);

    const bool palette = kind.colourType == PNG_COLOR_TYPE_PALETTE;
    // The min keeps 16-bit kinds at 256 entries; the count is worked out for every colour type but
    // matters only for palettes.
    const int entries = kind.paletteSize ? kind.paletteSize : 1 << std::min(kind.bitDepth, 8);
    if (palette) {
        std::vector<png_color> colours(entries);
        // Red and blue wrap past 255 (entry 40 gets red 283 - 256 = 27), but green is 255 - i, so
        // no two entries share a colour and a wrong index shows up as a wrong pixel.
        for (int i = 0; i < entries; ++i)
            colours[i] = {static_cast<png_byte>(i * 7 + 3), static_cast<png_byte>(255 - i),
                          static_cast<png_byte>(i * 13)};
        png_set_PLTE(png, info, colours.data(), entries);
        // The table may be shorter than the palette; PNG takes the entries after its end as
        // opaque.
        if (!kind.tRNS.empty())
            png_set_tRNS(png, info, kind.tRNS.data(), static_cast<int>(kind.tRNS.size()), nullptr);
    }

    const int channels = Channels(kind.colourType);
    // Rounded up to whole bytes: 33 grey pixels of 1 bit need (33 + 7) / 8 = 5.
    const std::size_t rowBytes = (static_cast<std::size_t>(kind.width) * channels * kind.bitDepth + 7) / 8;
    // The rows start as zeros, which Pack relies on.
    std::vector<Bytes> rows(kind.height, Bytes(rowBytes));
    unsigned seed = static_cast<unsigned>(kind.width * 31 + kind.colourType * 7 + kind.bitDepth);
    for (auto& row : rows)
        for (std::size_t i = 0; i < static_cast<std::size_t>(kind.width) * channels; ++i) {
            unsigned value = Sample(seed, kind.bitDepth);
            // With indexPastPalette every fifth pixel, the first included, names one of the three
            // entries just after the palette: 4 to 6 for a palette of 4. The depth must have room
            // for those values. All other pixels are folded into the palette.
            if (palette) value = kind.indexPastPalette && i % 5 == 0 ? entries + value % 3 : value % entries;
            Pack(row.data(), i, kind.bitDepth, value);
        }
    // The key is read back from the finished first row, so the top left pixel always matches it
    // and the picture is sure to have a transparent pixel, as the tables expect.
    if (kind.colourKey) {
        png_color_16 key{};
        const unsigned short mask = static_cast<unsigned short>((1u << kind.bitDepth) - 1);
        // Below 8 bits this returns the first sample whatever i is. That suffices, because PNG
        // allows those depths only for grey and palette pictures and a grey key has one sample. At
        // 2 bits it is the top two bits of the first byte.
        auto sampleAt = [&](int i) {
            if (kind.bitDepth == 16) return static_cast<unsigned short>(rows[0][i * 2] << 8 | rows[0][i * 2 + 1]);
            if (kind.bitDepth == 8) return static_cast<unsigned short>(rows[0][i]);
            return static_cast<unsigned short>(rows[0][0] >> (8 - kind.bitDepth) & mask);
        };
        key.gray = sampleAt(0);
        key.red = sampleAt(0);
        if (kind.colourType == PNG_COLOR_TYPE_RGB) {
            key.green = sampleAt(1);
            key.blue = sampleAt(2);
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }

    png_write_info(png, info);
    // libpng takes pointers to the rows, so the rows must stay in place until png_write_image
    // returns. It runs the Adam7 passes itself, and the rows are given in full for interlaced
    // pictures too.
    std::vector<png_bytep> lines;
    for (auto& row : rows) lines.push_back(row.data());
    png_write_image(png, lines.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Chunk surgery on written files: where a chunk starts, and chunks put in,
// taken out or broken, with their checksums right unless broken on purpose.
std::uint32_t Be32(const unsigned char* p)
{
    // The casts come before the shifts because a byte promoted to int could overflow when moved up
    // by 24 bits.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void PutBe32(unsigned char* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Walks the chunks from byte 8, just after the signature, and returns the offset of the length
// field of the nth chunk of a type, counted from 0. Each step is the data length plus 12 for
// length, type and CRC. The count goes down only on a matching type. If none is found the test is
// marked failed and the offset of the first chunk is returned, so callers still get the start of a
// chunk.
std::size_t ChunkAt(const Bytes& file, const char* type, int nth = 0)
{
    for (std::size_t at = 8; at + 12 <= file.size(); at += 12 + Be32(&file[at]))
        if (std::memcmp(&file[at + 4], type, 4) == 0 && nth-- == 0) return at;
    ADD_FAILURE() << "no chunk " << type;
    return 8;
}

std::uint32_t ChunkLength(const Bytes& file, std::size_t at) { return Be32(&file[at]); }

// The CRC covers type and data but not the length, hence the start at + 4 and the size length + 4.
// The length field must already be right, since it also tells where the CRC lies.
void FixCrc(Bytes& file, std::size_t at)
{
    const std::uint32_t length = ChunkLength(file, at);
    PutBe32(&file[at + 8 + length], static_cast<std::uint32_t>(crc32(0, &file[at + 4], length + 4)));
}

Bytes Chunk(const char* type, const std::string& data)
{
    Bytes chunk(12 + data.size());
    // The length has to be in place before FixCrc, which reads it back.
    PutBe32(chunk.data(), static_cast<std::uint32_t>(data.size()));
    std::memcpy(&chunk[4], type, 4);
    std::memcpy(&chunk[8], data.data(), data.size());
    FixCrc(chunk, 0);
    return chunk;
}

// The file is taken by value, as in the helpers below, so one base picture can serve many cases.
// The chunk goes before the first one of the given type.
Bytes InsertBefore(Bytes file, const char* before, const Bytes& chunk)
{
    file.insert(file.begin() + ChunkAt(file, before), chunk.begin(), chunk.end());
    return file;
}

Bytes BreakCrc(Bytes file, const char* type, int nth = 0)
{
    const std::size_t at = ChunkAt(file, type, nth);
    // The CRC starts at + 8 + length, so + 11 is its last byte. XOR with a value other than zero
    // is sure to change it.
    file[at + 11 + ChunkLength(file, at)] ^= 0x5A;
    return file;
}

// Keeps the chunk's length, type and the first half of its data, so the length promises more than
// the file holds. Everything after that is gone.
Bytes CutInside(Bytes file, const char* type, int nth = 0)
{
    const std::size_t at = ChunkAt(file, type, nth);
    file.resize(at + 8 + ChunkLength(file, at) / 2);
    return file;
}

// Removes the first chunk of that type whole, with its length, type and CRC. If the file has
// several, the later ones stay.
Bytes WithoutLast(Bytes file, const char* type)
{
    const std::size_t at = ChunkAt(file, type);
    file.erase(file.begin() + at, file.begin() + at + 12 + ChunkLength(file, at));
    return file;
}

Bytes WithZeroWidth(Bytes file)
{
    // Byte 16 is the width: 8 bytes of signature, then the length and type of IHDR. The CRC is
    // made right again so that the zero itself is the only thing wrong.
    PutBe32(&file[16], 0);
    FixCrc(file, 8);
    return file;
}

// Deflate data whose checksum is right but whose content is not: every
// byte past the zlib header turned over.
Bytes ScrambledIdat(Bytes file)
{
    const std::size_t at = ChunkAt(file, "IDAT");
    // Starting at + 10 skips the length, the type and the two bytes of the zlib header. The loop
    // stops short of the CRC, which is then computed anew, so only inflating the data can find the
    // damage.
    for (std::size_t i = at + 10; i < at + 8 + ChunkLength(file, at); ++i) file[i] ^= 0xFF;
    FixCrc(file, at);
    return file;
}

std::string Be32String(std::uint32_t value)
{
    unsigned char b[4];
    PutBe32(b, value);
    // The size is given because the bytes may hold zeros, which would end a plain C string.
    return std::string(reinterpret_cast<char*>(b), 4);
}

// A small ICC profile for RGB pictures with no tags, compressed as the
// iCCP chunk holds it.
std::string IccpData()
{
    // 128 bytes of header and a 4-byte tag count, which stays zero. The size field in the first
    // four bytes has to match the real length, so both say 132.
    std::string profile(132, '\0');
    profile.replace(0, 4, Be32String(132));
    profile.replace(8, 4, Be32String(0x02100000));
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    profile.replace(68, 12, Be32String(0xF6D6) + Be32String(0x10000) + Be32String(0xD32D));
    Bytes packed(compressBound(profile.size()));
    // In: the room in the buffer. Out: the bytes used, which is all that goes into the chunk.
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(profile.data()), profile.size());
    // The count of 14 keeps both zeros: 12 letters of name, the zero that ends it, and the
    // compression method, 0 for deflate.
    return std::string("test profile\0\0", 14) + std::string(packed.begin(), packed.begin() + packedSize);
}

PictureKind Kind(int colourType, int bitDepth, int width = 33, int height = 17)
{
    PictureKind kind;
    kind.colourType = colourType;
    kind.bitDepth = bitDepth;
    kind.width = width;
    kind.height = height;
    return kind;
}

PictureKind Interlaced(PictureKind kind)
{
    kind.interlaced = true;
    return kind;
}

PictureKind WithPaletteAlpha(PictureKind kind, std::vector<png_byte> alpha, int paletteSize = 0)
{
    kind.tRNS = std::move(alpha);
    // Overwrites a palette size set earlier, even with the default 0, so a kind that already has
    // one must be given it again here.
    kind.paletteSize = paletteSize;
    return kind;
}

PictureKind WithColourKey(PictureKind kind)
{
    kind.colourKey = true;
    return kind;
}

// What the toolkit is expected to do with the file. The row reader has to do the same, which the
// comparison checks.
enum class Expect { Loads, Fails };

struct Case {
    std::string what;
    Bytes file;
    Expect expect;
    bool transparent = false;  ///< some pixel is not opaque
};

// MURGLE_PNG_SEEDS=DIR keeps every picture of the table there, as inputs
// for the fuzzer to start from.
void KeepAsSeed(const Case& c)
{
    // Without the variable nothing is written. A file that cannot be opened is passed over without
    // failing the test.
    const char* folder = std::getenv("MURGLE_PNG_SEEDS");
    if (!folder) return;
    std::string name;
    // Everything but letters and digits becomes a dash, so titles that differ only in punctuation
    // would overwrite each other's file. The cast is needed because isalnum is undefined for
    // negative chars.
    for (char ch : c.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '-';
    if (FILE* file = std::fopen((std::string(folder) + "/" + name + ".png").c_str(), "wb")) {
        std::fwrite(c.file.data(), 1, c.file.size(), file);
        std::fclose(file);
    }
}

// Decodes the file once with the toolkit, then holds three readings by the row reader against that
// result: all at once, in small pieces, and without threads.
void CheckAgainstToolkit(const Case& c)
{
    SCOPED_TRACE(c.what);
    KeepAsSeed(c);
    const LoadedImage toolkit = LoadWithToolkit(c.file.data(), c.file.size(), 1u << 20);
    // Reading uses an input up, so each of the three readings has its own. The table below only
    // refers to them.
    MemoryByteInput whole(c.file.data(), c.file.size()), wholeAgain(c.file.data(), c.file.size());
    TrickleByteInput trickle(c.file.data(), c.file.size());
    const struct {
        const char* how;
        ByteInput& input;
        OpenRowsFn open;
    } reads[] = {{"read whole", whole, OpenPngRows},
                 {"read a few bytes at a time", trickle, OpenPngRows},
                 {"read whole, without threads", wholeAgain, OpenPngRowsWithoutThreads}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.how);
        const RowsVersusToolkit result = CompareRowsWithToolkit(toolkit, read.input, read.open, 1u << 20);
        EXPECT_EQ(result.difference, "");
        EXPECT_FALSE(result.tooLarge);
        // The toolkit's own result is checked against the table as well, so two readers that
        // merely agree with each other do not pass.
        EXPECT_EQ(result.toolkitLoads, c.expect == Expect::Loads) << result.toolkitError;
        // Also checked for files that fail, whose cases leave transparent at false: a failed load
        // must not report alpha.
        EXPECT_EQ(result.toolkitHasAlpha, c.transparent);
        if (c.expect == Expect::Fails) {
            EXPECT_EQ(result.rowsError, kDamaged);
        }
    }
}

// The depths listed are the ones PNG allows for each colour type. They make 15 pairs, each plain
// and interlaced, so 30 pictures read three ways.
TEST(PngRows, EveryColourTypeAtEveryDepthAsTheToolkitReadsIt)
{
    const struct {
        int colourType;
        std::vector<int> depths;
    } types[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const auto& type : types)
        for (int depth : type.depths) {
            const PictureKind kind = Kind(type.colourType, depth);
            const std::string name =
                "colour type " + std::to_string(type.colourType) + ", " + std::to_string(depth) + " bits";
            // The alpha bit is set in grey with alpha and in RGB with alpha only; the others are
            // written here without tRNS and must come out opaque.
            const bool transparent = type.colourType & PNG_COLOR_MASK_ALPHA;
            CheckAgainstToolkit({name, Write(kind), Expect::Loads, transparent});
            CheckAgainstToolkit({name + ", interlaced", Write(Interlaced(kind)), Expect::Loads, transparent});
        }
}

TEST(PngRows, TransparencyChunksAsTheToolkitReadsThem)
{
    std::vector<png_byte> midValues;
    // Sixteen alphas from 0 to 15 * 17 = 255 in even steps, one for each entry of a 4-bit palette.
    for (int i = 0; i < 16; ++i) midValues.push_back(static_cast<png_byte>(i * 17));
    // Having a tRNS chunk is not enough to count as transparent: the palette whose entries are all
    // 255 expects no alpha. In the short table case 3 of 40 entries have an alpha of their own and
    // the other 37 are opaque.
    const Case cases[] = {
        {"grey 8 bits, colour key", Write(WithColourKey(Kind(PNG_COLOR_TYPE_GRAY, 8))), Expect::Loads, true},
        {"grey 2 bits, colour key", Write(WithColourKey(Kind(PNG_COLOR_TYPE_GRAY, 2))), Expect::Loads, true},
        {"grey 16 bits, colour key", Write(WithColourKey(Kind(PNG_COLOR_TYPE_GRAY, 16))), Expect::Loads, true},
        {"RGB 8 bits, colour key", Write(WithColourKey(Kind(PNG_COLOR_TYPE_RGB, 8))), Expect::Loads, true},
        {"RGB 16 bits, colour key", Write(WithColourKey(Kind(PNG_COLOR_TYPE_RGB, 16))), Expect::Loads, true},
        {"RGB 16 bits, colour key, interlaced", Write(Interlaced(WithColourKey(Kind(PNG_COLOR_TYPE_RGB, 16)))),
         Expect::Loads, true},
        {"palette, entries 0 and 255 only",
         Write(WithPaletteAlpha(Kind(PNG_COLOR_TYPE_PALETTE, 2), {0, 255, 255, 0})), Expect::Loads, true},
        {"palette, every entry opaque", Write(WithPaletteAlpha(Kind(PNG_COLOR_TYPE_PALETTE, 2), {255, 255, 255, 255})),
         Expect::Loads},
        {"palette, mid values", Write(WithPaletteAlpha(Kind(PNG_COLOR_TYPE_PALETTE, 4), midValues)), Expect::Loads,
         true},
        {"palette, table shorter than the palette",
         Write(WithPaletteAlpha(Kind(PNG_COLOR_TYPE_PALETTE, 8), {0, 128, 7}, 40)), Expect::Loads, true},
        {"palette, mid values, interlaced",
         Write(Interlaced(WithPaletteAlpha(Kind(PNG_COLOR_TYPE_PALETTE, 4), midValues))), Expect::Loads, true},
    };
    for (const auto& c : cases) CheckAgainstToolkit(c);
}

TEST(PngRows, ExtremeShapesAsTheToolkitReadsThem)
{
    // Adam7 leaves passes without pixels in small pictures. Its third pass starts at row 4,
    // counted from 0, so a height of 3 gives it nothing; at 1 x 1 only the first pass has a pixel.
    // The reader must expect no data at all for an empty pass, not even filter bytes.
    const Case cases[] = {
        {"1 x 1", Write(Kind(PNG_COLOR_TYPE_RGB, 8, 1, 1)), Expect::Loads},
        {"1 x 1, grey 1 bit, interlaced", Write(Interlaced(Kind(PNG_COLOR_TYPE_GRAY, 1, 1, 1))), Expect::Loads},
        {"7 x 3", Write(Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8, 7, 3)), Expect::Loads, true},
        {"7 x 3, interlaced (some passes empty)", Write(Interlaced(Kind(PNG_COLOR_TYPE_GRAY_ALPHA, 16, 7, 3))),
         Expect::Loads, true},
        {"one wide row", Write(Kind(PNG_COLOR_TYPE_RGB, 8, 1000, 1)), Expect::Loads},
        {"one wide row, interlaced", Write(Interlaced(Kind(PNG_COLOR_TYPE_PALETTE, 4, 1000, 1))), Expect::Loads},
        {"one tall column", Write(Kind(PNG_COLOR_TYPE_GRAY, 4, 1, 301)), Expect::Loads},
    };
    for (const auto& c : cases) CheckAgainstToolkit(c);
}

TEST(PngRows, ChunksTheToolkitIgnoresChangeNothing)
{
    const Bytes rgb = Write(Kind(PNG_COLOR_TYPE_RGB, 8));
    const Bytes grey = Write(Kind(PNG_COLOR_TYPE_GRAY, 8));
    // The chunks have right CRCs, so only their content is at issue. Each file is compared with
    // the toolkit's reading of that same file. The string sizes are spelled out because the data
    // holds zero bytes; the zTXt case carries text that is not deflate data and still has to load.
    const Case cases[] = {
        {"gAMA", InsertBefore(rgb, "IDAT", Chunk("gAMA", Be32String(100000))), Expect::Loads},
        {"gAMA on grey", InsertBefore(grey, "IDAT", Chunk("gAMA", Be32String(220000))), Expect::Loads},
        {"sRGB", InsertBefore(rgb, "IDAT", Chunk("sRGB", std::string(1, '\1'))), Expect::Loads},
        {"cHRM",
         InsertBefore(rgb, "IDAT",
                      Chunk("cHRM", Be32String(31270) + Be32String(32900) + Be32String(64000) + Be32String(33000) +
                                        Be32String(30000) + Be32String(60000) + Be32String(15000) + Be32String(6000))),
         Expect::Loads},
        {"iCCP", InsertBefore(rgb, "IDAT", Chunk("iCCP", IccpData())), Expect::Loads},
        {"pHYs in an unknown unit",
         InsertBefore(rgb, "IDAT", Chunk("pHYs", Be32String(2835) + Be32String(2835) + "\7")), Expect::Loads},
        {"text after the pixels", InsertBefore(rgb, "IEND", Chunk("tEXt", std::string("Comment\0after", 13))),
         Expect::Loads},
        {"compressed text after the pixels",
         InsertBefore(rgb, "IEND", Chunk("zTXt", std::string("Comment\0\0not deflate", 20))), Expect::Loads},
    };
    for (const auto& c : cases) CheckAgainstToolkit(c);
}

TEST(PngRows, DamagedFilesAsTheToolkitReadsThem)
{
    // 120 * 90 * 4 = 43200 bytes of samples in pieces of 512 give enough IDAT chunks for number 5,
    // the sixth, to lie in the middle of the data.
    PictureKind manyIdat = Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8, 120, 90);
    manyIdat.idatSize = 512;
    PictureKind pastPalette = Kind(PNG_COLOR_TYPE_PALETTE, 8);
    // Four entries at 8 bits leave room for the indexes 4 to 6 that Write then uses.
    pastPalette.paletteSize = 4;
    pastPalette.indexPastPalette = true;
    // Entries 0 and 1 have an alpha, 2 and 3 have none, and 4 to 6 lie past both tables.
    PictureKind pastShortAlpha = WithPaletteAlpha(pastPalette, {0, 99}, 4);

    const Bytes rgb = Write(Kind(PNG_COLOR_TYPE_RGB, 8));
    const Bytes text = Chunk("tEXt", std::string("Comment\0damaged", 15));
    // A bad CRC is fatal in the critical chunks but not in an ancillary one. The capital first
    // letter of XYZW marks it as critical, so a reader that does not know it must refuse the file.
    // Twenty bytes of file end right after the width in IHDR.
    const Case cases[] = {
        {"cut inside IDAT", CutInside(rgb, "IDAT"), Expect::Fails},
        {"cut inside a middle IDAT", CutInside(Write(manyIdat), "IDAT", 5), Expect::Fails},
        {"cut inside IDAT, interlaced", CutInside(Write(Interlaced(manyIdat)), "IDAT", 5), Expect::Fails},
        {"cut inside IHDR", Bytes(rgb.begin(), rgb.begin() + 20), Expect::Fails},
        {"cut after the signature", Bytes(rgb.begin(), rgb.begin() + 8), Expect::Fails},
        {"bad CRC in IHDR", BreakCrc(rgb, "IHDR"), Expect::Fails},
        {"bad CRC in IDAT", BreakCrc(rgb, "IDAT"), Expect::Fails},
        {"bad CRC in a later IDAT", BreakCrc(Write(manyIdat), "IDAT", 5), Expect::Fails},
        {"deflate data damaged, CRC right", ScrambledIdat(rgb), Expect::Fails},
        {"bad CRC in an ancillary chunk before IDAT", BreakCrc(InsertBefore(rgb, "IDAT", text), "tEXt"), Expect::Loads},
        {"bad CRC in an ancillary chunk after IDAT", BreakCrc(InsertBefore(rgb, "IEND", text), "tEXt"), Expect::Loads},
        {"missing IEND", WithoutLast(rgb, "IEND"), Expect::Fails},
        {"trailing garbage", [&] {
             // The extra bytes come after IEND, where the picture is already complete.
             Bytes file = rgb;
             file.insert(file.end(), 100, 0xA5);
             return file;
         }(),
         Expect::Loads},
        {"zero width in IHDR", WithZeroWidth(rgb), Expect::Fails},
        {"palette index past the palette", Write(pastPalette), Expect::Loads},
        {"palette index past the palette and its alpha", Write(pastShortAlpha), Expect::Loads, true},
        {"palette index past the palette, interlaced", Write(Interlaced(pastPalette)), Expect::Loads},
        {"critical chunk of an unknown kind", InsertBefore(rgb, "IDAT", Chunk("XYZW", "odd")), Expect::Fails},
        {"no IDAT", WithoutLast(rgb, "IDAT"), Expect::Fails},
    };
    for (const auto& c : cases) CheckAgainstToolkit(c);
}

// Pictures made from the zlib stream of their pixel data, for the cases that
// lie in how the stream ends and how it is cut into IDAT chunks: 8-bit grey,
// each row with a filter of its own.
Bytes GreyRows(int width, int height, int badFilterRow = -1)
{
    Bytes raw;
    unsigned seed = static_cast<unsigned>(width);
    for (int y = 0; y < height; ++y) {
        // The filters 0 to 4 take turns, and 5 is one past the last that PNG defines. The default
        // row of -1 matches no row, so all filters are valid then.
        raw.push_back(static_cast<unsigned char>(y == badFilterRow ? 5 : y % 5));
        // These are bytes as they stand after filtering, so any value is valid and the reader has
        // to undo the filter to get the pixels.
        for (int x = 0; x < width; ++x) raw.push_back(static_cast<unsigned char>(Sample(seed, 8)));
    }
    return raw;
}

Bytes Deflated(const Bytes& raw)
{
    Bytes stream(compressBound(raw.size()));
    // compress2 takes the room from size and puts the real length there; the stream is then cut to
    // it, so its last four bytes are the Adler-32.
    uLongf size = stream.size();
    compress2(stream.data(), &size, raw.data(), raw.size(), 9);
    stream.resize(size);
    return stream;
}

// One stored block: the stream's length is 2 + 5 + raw + 4 bytes exactly.
Bytes Stored(const Bytes& raw)
{
    // The block's length has 16 bits, low byte first, followed by its complement, so raw may hold
    // at most 65535 bytes. The 1 marks the block as both stored and last.
    Bytes stream = {0x78, 0x01, 1, static_cast<unsigned char>(raw.size()), static_cast<unsigned char>(raw.size() >> 8),
                    static_cast<unsigned char>(~raw.size()), static_cast<unsigned char>(~raw.size() >> 8)};
    stream.insert(stream.end(), raw.begin(), raw.end());
    stream.resize(stream.size() + 4);
    // Unlike the block length, the Adler-32 is stored high byte first. Its running value starts
    // from 1.
    PutBe32(&stream[stream.size() - 4], static_cast<std::uint32_t>(adler32(1, raw.data(), raw.size())));
    return stream;
}

Bytes WrongAdler(Bytes stream)
{
    // Expects a stream that still ends in its checksum; the pixel data before it stays intact.
    stream.back() ^= 1;
    return stream;
}

Bytes Head(const Bytes& stream, std::size_t size) { return Bytes(stream.begin(), stream.begin() + size); }

// Replaces the two header bytes and raises the flags until both, read as one number, divide by 31,
// so the check holds and only the chosen fields are at fault. For 0x88 and 0xC0 the remainder is
// 9, so 22 is added and the flags become 0xD6. The low five bits of flags should be zero, as the
// sum is added there.
Bytes WithZlibHeader(Bytes stream, unsigned char cmf, unsigned char flags)
{
    stream[0] = cmf;
    stream[1] = static_cast<unsigned char>(flags + (31 - (cmf * 256 + flags) % 31) % 31);
    return stream;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One IDAT chunk of a picture that GreyPng puts together. Its data may be empty, which still makes
// a chunk.
struct IdatPart {
    Bytes data;
    Bytes before;  ///< chunks put before this IDAT chunk
};

// A grey picture whose IDAT chunks hold the parts given, in order.
Bytes GreyPng(int width, int height, const std::vector<IdatPart>& parts, const Bytes& beforeIend = {})
{
    Bytes file = {137, 80, 78, 71, 13, 10, 26, 10};
    // The last five bytes are depth 8, colour type 0 for grey, and zeros for compression, filter
    // and interlace, so the data must be laid out as GreyRows does it.
    const Bytes ihdr = Chunk("IHDR", Be32String(width) + Be32String(height) + std::string("\x08\0\0\0\0", 5));
    file.insert(file.end(), ihdr.begin(), ihdr.end());
    for (const IdatPart& part : parts) {
        const Bytes idat = Chunk("IDAT", AsString(part.data));
        file.insert(file.end(), part.before.begin(), part.before.end());
        file.insert(file.end(), idat.begin(), idat.end());
    }
    const Bytes iend = Chunk("IEND", "");
    file.insert(file.end(), beforeIend.begin(), beforeIend.end());
    file.insert(file.end(), iend.begin(), iend.end());
    return file;
}

// The stream cut into IDAT chunks at the offsets given.
std::vector<IdatPart> CutAt(const Bytes& stream, std::vector<std::size_t> offsets)
{
    std::vector<IdatPart> parts;
    std::size_t from = 0;
    // The stream's end closes the last part, so the offsets need only name the cuts between. They
    // must not decrease or pass the end. Equal ones give empty chunks: 0, 0, 3, 3, 3, n - 1, n
    // makes parts of 0, 0, 3, 0, 0, n - 4, 1 and 0 bytes.
    offsets.push_back(stream.size());
    for (std::size_t to : offsets) {
        parts.push_back({Bytes(stream.begin() + from, stream.begin() + to), {}});
        from = to;
    }
    return parts;
}

TEST(PngRows, TheEndOfThePixelStreamAsTheToolkitReadsIt)
{
    const int w = 40, h = 6;
    const Bytes raw = GreyRows(w, h);
    const Bytes z = Deflated(raw);
    const std::size_t n = z.size();
    const Bytes text = Chunk("tEXt", std::string("Comment\0between", 15));
    Bytes extraRow = raw;
    // w + 1 bytes are one row with its filter byte, so the stream holds seven rows under a header
    // that says six.
    extraRow.insert(extraRow.end(), raw.begin(), raw.begin() + w + 1);
    std::vector<std::size_t> everyByte;
    // Cuts after each byte but the last, which makes n chunks of one byte.
    for (std::size_t i = 1; i < n; ++i) everyByte.push_back(i);
    // libpng reads an IDAT chunk 8192 bytes at a time: with a 1636-byte row
    // (and its filter byte) five rows in a stored block end exactly there,
    // so the Adler-32 is met only after the rows; one byte less and it is
    // met with the last row.
    const Bytes pieceRows = GreyRows(1636, 5), shortRows = GreyRows(1635, 5);
    // The stream is complete in the first IDAT, so the second is not needed for any pixel. With
    // its CRC right the picture loads, as a case below shows; with a bad one it must fail.
    Bytes laterIdatBadCrc = GreyPng(w, h, {{z, {}}, {Bytes{1, 2, 3}, text}});
    laterIdatBadCrc = BreakCrc(laterIdatBadCrc, "IDAT", 1);

    // A wrong Adler-32 is fatal only if it is met in full while the last row is still being
    // inflated. Cut off into a later chunk, even just half of it, it goes unnoticed. For the
    // stored streams, 2 + 5 + 5 * 1637 = 8192 puts the checksum just past the piece, while 1635
    // pixels make 8191 bytes with the checksum included. A checksum that is absent or incomplete
    // fails. The last case has rows of 80001 bytes, more than the 65535 of a stored block.
    const Case cases[] = {
        {"the stream in one IDAT chunk", GreyPng(w, h, {{z, {}}}), Expect::Loads},
        {"IDAT chunks of one byte", GreyPng(w, h, CutAt(z, everyByte)), Expect::Loads},
        {"empty IDAT chunks between", GreyPng(w, h, CutAt(z, {0, 0, 3, 3, 3, n - 1, n})), Expect::Loads},
        {"a wrong Adler-32 read with the last row", GreyPng(w, h, {{WrongAdler(z), {}}}), Expect::Fails},
        {"a wrong Adler-32 in an IDAT chunk of its own", GreyPng(w, h, CutAt(WrongAdler(z), {n - 4})),
         Expect::Loads},
        {"a wrong Adler-32 split 2 + 2 over two chunks", GreyPng(w, h, CutAt(WrongAdler(z), {n - 2})),
         Expect::Loads},
        {"a right Adler-32 split 3 + 1 over two chunks", GreyPng(w, h, CutAt(z, {n - 1})), Expect::Loads},
        {"a wrong Adler-32 where libpng's read piece ends",
         GreyPng(1636, 5, {{WrongAdler(Stored(pieceRows)), {}}}), Expect::Loads},
        {"a wrong Adler-32 just inside libpng's read piece",
         GreyPng(1635, 5, {{WrongAdler(Stored(shortRows)), {}}}), Expect::Fails},
        {"a right Adler-32 where libpng's read piece ends", GreyPng(1636, 5, {{Stored(pieceRows), {}}}),
         Expect::Loads},
        {"no Adler-32", GreyPng(w, h, {{Head(z, n - 4), {}}}), Expect::Fails},
        {"no Adler-32, then an empty IDAT chunk", GreyPng(w, h, CutAt(Head(z, n - 4), {n - 4})), Expect::Fails},
        {"half an Adler-32", GreyPng(w, h, {{Head(z, n - 2), {}}}), Expect::Fails},
        {"bytes after the stream's end", [&] {
             // Here the surplus is in the same IDAT chunk as the stream; the next case puts it in
             // a chunk of its own.
             Bytes more = z;
             more.insert(more.end(), {7, 7, 7});
             return GreyPng(w, h, {{more, {}}});
         }(),
         Expect::Loads},
        {"an IDAT chunk of garbage after the stream's end", GreyPng(w, h, {{z, {}}, {Bytes{9, 9, 9, 9}, {}}}),
         Expect::Loads},
        {"a row more than the header says", GreyPng(w, h, {{Deflated(extraRow), {}}}), Expect::Loads},
        {"a row less than the header says", GreyPng(w, h, {{Deflated(Head(raw, raw.size() - w - 1)), {}}}),
         Expect::Fails},
        {"a filter byte past the last filter", GreyPng(w, h, {{Deflated(GreyRows(w, h, 3)), {}}}),
         Expect::Fails},
        {"another chunk while pixel data is still due",
         GreyPng(w, h, {{Head(z, n / 2), {}}, {Bytes(z.begin() + n / 2, z.end()), text}}), Expect::Fails},
        {"another IDAT chunk after another chunk, the data complete",
         GreyPng(w, h, {{z, {}}, {Bytes{1, 2, 3}, text}}), Expect::Loads},
        {"that IDAT chunk with a bad CRC", laterIdatBadCrc, Expect::Fails},
        {"a zlib window past 32 KiB", GreyPng(w, h, {{WithZlibHeader(z, 0x88, 0xC0), {}}}), Expect::Fails},
        {"a zlib stream asking for a dictionary", GreyPng(w, h, {{WithZlibHeader(z, 0x78, 0x20), {}}}),
         Expect::Fails},
        {"a zlib header with a bad check", [&] {
             Bytes bad = z;
             // The intact header divides by 31, so a change by one is sure to break the check.
             bad[1] ^= 1;
             return GreyPng(w, h, {{bad, {}}});
         }(),
         Expect::Fails},
        {"IEND with data", [&] {
             Bytes file = GreyPng(w, h, {{z, {}}});
             // An empty IEND is exactly 12 bytes long and comes last, so this removes it whole.
             file.resize(file.size() - 12);
             const Bytes iend = Chunk("IEND", "odd");
             file.insert(file.end(), iend.begin(), iend.end());
             return file;
         }(),
         Expect::Loads},
        {"IEND with a bad CRC", BreakCrc(GreyPng(w, h, {{z, {}}}), "IEND"), Expect::Fails},
        {"PLTE with a bad CRC", BreakCrc(Write(Kind(PNG_COLOR_TYPE_PALETTE, 8)), "PLTE"), Expect::Fails},
        {"rows longer than a stored deflate block", Write(Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8, 20000, 3)),
         Expect::Loads, true},
    };
    for (const auto& c : cases) CheckAgainstToolkit(c);
}

// These files must be refused by OpenPngRows itself, before any row is asked for. The unknown
// chunk stands after IHDR, so opening has to read on up to the pixel data.
TEST(PngRows, ADamagedHeaderIsRefusedOnOpening)
{
    const Bytes rgb = Write(Kind(PNG_COLOR_TYPE_RGB, 8));
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"cut after the signature", Bytes(rgb.begin(), rgb.begin() + 8)},
        {"cut inside IHDR", Bytes(rgb.begin(), rgb.begin() + 20)},
        {"bad CRC in IHDR", BreakCrc(rgb, "IHDR")},
        {"zero width in IHDR", WithZeroWidth(rgb)},
        {"critical chunk of an unknown kind before IDAT", InsertBefore(rgb, "IDAT", Chunk("XYZW", "odd"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteInput input(c.file.data(), c.file.size());
        const OpenedRows opened = OpenPngRows(input);
        EXPECT_FALSE(opened.decoder);
        EXPECT_EQ(opened.error, kDamaged);
    }
}

// Counts how far into the file the reader has gone (the file may be read
// on a thread of the reader's own).
class CountingInput : public ByteInput {
public:
    // Holds a reference to the bytes, which must outlive it. With the default failAt no real file
    // reaches the failing offset.
    CountingInput(const Bytes& bytes, std::size_t failAt = SIZE_MAX) : bytes_(bytes), failAt_(failAt) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override
    {
        // The offset never passes the smaller of the two limits, so the subtraction cannot wrap.
        // At either limit the result is 0 bytes, and ReadError tells an end from a failure.
        const std::size_t n = std::min(size, std::min(bytes_.size(), failAt_) - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    // The error shows as soon as every byte before the failing offset has been handed out, without
    // a further call of Read.
    std::string ReadError() const override { return at_ == failAt_ ? "Input/output error" : std::string(); }
    std::size_t At() const { return at_; }

private:
    const Bytes& bytes_;
    std::size_t failAt_;
    // Atomic because a test may call At while the reader's thread is inside Read.
    std::atomic<std::size_t> at_{0};
};

TEST(PngRows, ReadsTheFileAsRowsAreAskedFor)
{
    // Large enough that the few hundred kilobytes inflated ahead of the
    // rows are a small part of it.
    const int width = 1000, height = 2000;
    const Bytes file = Write(Kind(PNG_COLOR_TYPE_RGB, 8, width, height));
    CountingInput input(file);
    // Declared after the input, so the decoder is destroyed first; it goes on reading from the
    // input after opening.
    OpenedRows opened = OpenPngRows(input);
    ASSERT_TRUE(opened.decoder) << opened.error;
    std::vector<unsigned char> rgb(width * 3);
    ASSERT_TRUE(opened.decoder->NextRow(rgb.data(), nullptr));
    // After one row of 2000, a reader that first took in the whole file would already stand at its
    // end.
    EXPECT_LT(input.At(), file.size() / 10);
    for (int y = 1; y < height; ++y) ASSERT_TRUE(opened.decoder->NextRow(rgb.data(), nullptr)) << y;
    EXPECT_TRUE(opened.decoder->Finish());
    // Checked after Finish, which has to read what follows the last row, up to the end of the
    // file.
    EXPECT_EQ(input.At(), file.size());
}

TEST(PngRows, ACutPictureGivesItsFirstRowsThenFails)
{
    PictureKind kind = Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8, 120, 90);
    kind.idatSize = 512;
    const Bytes whole = Write(kind);
    // Twenty whole chunks of 512 bytes come before the cut, enough for some rows out of 90 but not
    // for all.
    const Bytes cut = CutInside(whole, "IDAT", 20);
    MemoryByteInput wholeInput(whole.data(), whole.size()), cutInput(cut.data(), cut.size());
    OpenedRows good = OpenPngRows(wholeInput), damaged = OpenPngRows(cutInput);
    ASSERT_TRUE(good.decoder && damaged.decoder);
    std::vector<unsigned char> rgb(120 * 3), alpha(120), goodRgb(rgb), goodAlpha(alpha);
    int rows = 0;
    // Ends when the cut file gives no more rows. It cannot run on, since the whole picture has
    // only 90 and the assertion on it would stop the test.
    while (damaged.decoder->NextRow(rgb.data(), alpha.data())) {
        ASSERT_TRUE(good.decoder->NextRow(goodRgb.data(), goodAlpha.data()));
        ASSERT_EQ(rgb, goodRgb) << rows;
        ASSERT_EQ(alpha, goodAlpha) << rows;
        ++rows;
    }
    // How many rows come out before the failure is left open; only none and all of them are ruled
    // out.
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 90);
    EXPECT_EQ(damaged.decoder->Error(), kDamaged);
    // A failure is final: asking again gives no row, and Finish does not succeed either.
    EXPECT_FALSE(damaged.decoder->NextRow(rgb.data(), alpha.data()));
    EXPECT_FALSE(damaged.decoder->Finish());
}

TEST(PngRows, AReadErrorIsToldAsSuch)
{
    const Bytes file = Write(Kind(PNG_COLOR_TYPE_GRAY, 8, 300, 200));
    const struct {
        const char* what;
        std::size_t failAt;
    } cases[] = {{"in the header", 20}, {"in the pixels", file.size() / 2}};
    // Offset 20 lies inside IHDR, so there the error comes from opening. Half way through the file
    // a decoder normally exists and tells it itself, so the text is taken from whichever one
    // failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingInput input(file, c.failAt);
        OpenedRows opened = OpenPngRows(input);
        std::string error = opened.error;
        if (opened.decoder) {
            std::vector<unsigned char> rgb(300 * 3);
            // Stops at the first row that fails; the count only keeps it from asking for more than
            // 200.
            for (int y = 0; y < 200 && opened.decoder->NextRow(rgb.data(), nullptr);) ++y;
            EXPECT_FALSE(opened.decoder->Finish());
            error = opened.decoder->Error();
        }
        // A file merely cut at byte 20 is reported as damaged, so the reader must ask the input
        // for its error before it blames the data.
        EXPECT_EQ(error, "Input/output error");
    }
}

}  // namespace
