// The JPEG row reader against the toolkit's JPEG reader, on pictures the
// JPEG library encodes here in every layout it can write, whole and damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "jpeg_encode.h"
#include "row_decoder.h"
#include "rows_vs_toolkit.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Larger than any picture here, so that the converter's size limit never comes in.
constexpr std::uint64_t kMaxPixels = 1 << 24;

// The offset of the first marker segment of this kind before the image
// data, so that a damage lands where the case says it does.
std::size_t Segment(const Bytes& file, unsigned char marker)
{
    // The bound keeps both length bytes readable, and a byte other than 0xFF where a marker is due
    // ends the walk.
    for (std::size_t i = 2; i + 3 < file.size() && file[i] == 0xFF;) {
        if (file[i + 1] == marker) return i;
        // Tested after the match above, so that the scan header itself can be asked for. Past it
        // comes compressed data, which has no segment lengths to step by.
        if (file[i + 1] == 0xDA) break;
        // The length is big-endian and includes its own two bytes: a marker with 3000 bytes of
        // content stores 3002, and the next segment starts 3004 bytes on.
        i += 2 + file[i + 2] * 256u + file[i + 3];
    }
    // Throwing fails the test at once; a made-up offset would damage some other part of the file
    // and the case would no longer test what its name says.
    throw std::runtime_error("no such segment before the image data");
}

// Where the first scan's entropy-coded data starts.
std::size_t ScanData(const Bytes& file)
{
    const std::size_t sos = Segment(file, 0xDA);
    return sos + 2 + file[sos + 2] * 256u + file[sos + 3];
}

// Clamped to the size, so a cut never lengthens the file with zeros.
Bytes Cut(Bytes file, std::size_t at)
{
    file.resize(std::min(at, file.size()));
    return file;
}

// XOR with a nonzero mask changes each byte it reaches, and the range stops at the end of the
// file. Marker bytes are not spared: mask 0x33 turns 0xFF into 0xCC, and 0xCC into 0xFF.
Bytes Flip(Bytes file, std::size_t from, std::size_t count, unsigned char mask)
{
    for (std::size_t i = from; i < from + count && i < file.size(); ++i) file[i] ^= mask;
    return file;
}

// `at` may equal the size, which appends. `file` is a copy, so inserting a file into itself, as
// one case does, never reads from the vector being grown.
Bytes Insert(Bytes file, std::size_t at, const Bytes& bytes)
{
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    return file;
}

// Overwrites in place, so later offsets stay valid. The replacement must fit before the end of the
// file, as nothing here checks it.
Bytes Replace(Bytes file, std::size_t at, const Bytes& bytes)
{
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

// The lengths 25 and 6 are spelled out because the literals hold zero bytes, at which a plain
// conversion to a string would stop. The orientation is the low byte of a big-endian SHORT; the
// six zeros after it are two bytes of padding in the value field and the four-byte offset saying
// that no directory follows.
std::string Exif(unsigned char orientation)
{
    // Big-endian TIFF: one directory holding the orientation tag.
    return std::string("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25) +
           std::string(1, static_cast<char>(orientation)) + std::string("\0\0\0\0\0\0", 6);
}

// What the toolkit's reader is expected to do with the file. Loads includes damaged files whose
// missing part is filled in.
enum class Outcome { Loads, Fails };

struct Case {
    std::string what;
    Bytes file;
    Outcome outcome;
};

Layout With(std::vector<Sampling> sampling)
{
    Layout layout;
    layout.sampling = std::move(sampling);
    return layout;
}

Layout Sized(int width, int height)
{
    Layout layout;
    layout.width = width;
    layout.height = height;
    return layout;
}

// Each layout starts from the defaults or from a copy of an earlier one, so the order of the
// copies matters: a field set before the copy is carried along, one set after it is not.
std::vector<Case> WholeFiles()
{
    Layout grey;
    grey.input = JCS_GRAYSCALE;
    Layout rgb;
    rgb.stored = JCS_RGB;
    Layout greyFromColour;
    greyFromColour.stored = JCS_GRAYSCALE;
    Layout cmyk;
    cmyk.input = JCS_CMYK;
    Layout ycck = cmyk;
    ycck.stored = JCS_YCCK;
    Layout ycckSubsampled = ycck;
    // The fourth component, K, keeps the full sampling of the first, while the two chroma
    // components have half of it in both directions.
    ycckSubsampled.sampling = {{2, 2}, {1, 1}, {1, 1}, {2, 2}};
    Layout restartMcus = With({{2, 2}, {1, 1}, {1, 1}});
    // With 2x2 luma an MCU covers 16 x 16 pixels, so the default 48 x 40 picture has 3 x 3 of them
    // and a restart falls between any two neighbours in the scan.
    restartMcus.restartMcus = 1;
    Layout restartRows = With({{2, 1}, {1, 1}, {1, 1}});
    restartRows.restartRows = 1;
    // An MCU is 8 rows high at this sampling, and 37 = 4 * 8 + 5, so the last restart interval
    // covers a row of MCUs that is only partly picture.
    restartRows.height = 37;
    Layout progressive = With({{2, 2}, {1, 1}, {1, 1}});
    progressive.progressive = true;
    Layout progressiveGrey = grey;
    progressiveGrey.progressive = true;
    Layout arithmetic = With({{2, 2}, {1, 1}, {1, 1}});
    arithmetic.arithmetic = true;
    Layout arithmeticProgressive = arithmetic;
    arithmeticProgressive.progressive = true;
    arithmeticProgressive.restartMcus = 3;
    Layout exif;
    exif.markers = {{JPEG_APP0 + 1, Exif(6)}};
    Layout commented;
    // The sizes vary on purpose: 300 bytes of content need the high byte of the segment length,
    // and the empty one leaves a segment of nothing but its length.
    commented.markers = {{JPEG_COM, "made for a test"},
                         {JPEG_APP0 + 2, std::string(300, 'x')},
                         {JPEG_APP0 + 13, "Photoshop 3.0"},
                         {JPEG_APP0 + 15, ""}};

    // A layout the library refuses gives an empty file here, which CheckAgainstToolkit reports
    // instead of skipping.
    return {
        {"grey", EncodeJpeg(grey), Outcome::Loads},
        {"colour stored as grey", EncodeJpeg(greyFromColour), Outcome::Loads},
        {"RGB without a transform", EncodeJpeg(rgb), Outcome::Loads},
        {"YCbCr 4:4:4", EncodeJpeg(With({{1, 1}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 4:2:2", EncodeJpeg(With({{2, 1}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 4:2:0", EncodeJpeg(With({{2, 2}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 4:4:0", EncodeJpeg(With({{1, 2}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 4:1:1", EncodeJpeg(With({{4, 1}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 3x1 luma", EncodeJpeg(With({{3, 1}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 3x2 luma", EncodeJpeg(With({{3, 2}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"YCbCr 4:2:0 in one chroma, 4:4:4 in the other", EncodeJpeg(With({{2, 2}, {1, 1}, {2, 2}})), Outcome::Loads},
        {"YCbCr with chroma finer than luma", EncodeJpeg(With({{1, 1}, {2, 2}, {2, 1}})), Outcome::Loads},
        {"YCbCr 4x2 luma", EncodeJpeg(With({{4, 2}, {1, 1}, {1, 1}})), Outcome::Loads},
        {"restart every MCU", EncodeJpeg(restartMcus), Outcome::Loads},
        {"restart every row", EncodeJpeg(restartRows), Outcome::Loads},
        {"CMYK", EncodeJpeg(cmyk), Outcome::Loads},
        {"YCCK", EncodeJpeg(ycck), Outcome::Loads},
        {"YCCK subsampled", EncodeJpeg(ycckSubsampled), Outcome::Loads},
        {"progressive", EncodeJpeg(progressive), Outcome::Loads},
        {"progressive grey", EncodeJpeg(progressiveGrey), Outcome::Loads},
        {"arithmetic coding", EncodeJpeg(arithmetic), Outcome::Loads},
        {"arithmetic progressive with restarts", EncodeJpeg(arithmeticProgressive), Outcome::Loads},
        {"1 x 1", EncodeJpeg(Sized(1, 1)), Outcome::Loads},
        {"17 x 9", EncodeJpeg(Sized(17, 9)), Outcome::Loads},
        {"1000 x 1", EncodeJpeg(Sized(1000, 1)), Outcome::Loads},
        {"1 x 1000", EncodeJpeg(Sized(1, 1000)), Outcome::Loads},
        {"Exif turned a quarter (pixels as stored)", EncodeJpeg(exif), Outcome::Loads},
        {"comments and APPn segments", EncodeJpeg(commented), Outcome::Loads},
    };
}

// Encodes a few whole files, finds the offsets of their parts, and damages a fresh copy for each
// case, so no damage carries over to another.
std::vector<Case> DamagedFiles()
{
    const Bytes plain = EncodeJpeg(With({{2, 2}, {1, 1}, {1, 1}}));
    Layout big = With({{2, 2}, {1, 1}, {1, 1}});
    big.width = 300;
    big.height = 200;
    const Bytes large = EncodeJpeg(big);  // more than one read of the toolkit's
    big.progressive = true;
    const Bytes progressive = EncodeJpeg(big);
    Layout restarts = With({{2, 1}, {1, 1}, {1, 1}});
    restarts.restartMcus = 2;
    const Bytes restarted = EncodeJpeg(restarts);
    Layout cmykLayout;
    cmykLayout.input = JCS_CMYK;
    const Bytes cmyk = EncodeJpeg(cmykLayout);

    Layout commentedLayout;
    commentedLayout.markers = {{JPEG_APP0 + 2, std::string(3000, 'a')}};
    const Bytes commented = EncodeJpeg(commentedLayout);
    // Claims 0x1000 = 4096 bytes, its two length bytes included, but brings only four bytes of
    // text, so a reader skipping it runs past the end of the file.
    const Bytes longComment = {0xFF, 0xFE, 0x10, 0x00, 'n', 'o', 't', 'e'};
    // Placed before the two-byte end marker, so it is met only after all the compressed data has
    // been read.
    const Bytes commentAfterScan = Insert(plain, plain.size() - 2, longComment);

    const std::size_t scan = ScanData(plain), largeScan = ScanData(large), progressiveScan = ScanData(progressive);
    const std::size_t restartScan = ScanData(restarted);
    // Offsets into the frame header count from its 0xFF: kind at +1, length at +2, precision at
    // +4, height at +5, width at +7. Cutting at +7 therefore loses the width, and two zeros
    // written there make it 0.
    const std::size_t dht = Segment(plain, 0xC4), sof = Segment(plain, 0xC0), dqt = Segment(plain, 0xDB);
    // A cut inside the compressed data or after it should still load, with what is missing filled
    // in; a cut before the scan header should fail. Corrupted or misplaced bytes follow no such
    // rule, so their outcomes are stated case by case.
    return {
        {"cut in the middle of the scan", Cut(plain, (scan + plain.size()) / 2), Outcome::Loads},
        {"cut right after the scan header", Cut(plain, scan), Outcome::Loads},
        {"cut a few bytes into the scan", Cut(large, largeScan + 5), Outcome::Loads},
        {"cut past the first read", Cut(large, 2048 + 300), Outcome::Loads},
        {"cut inside a restart marker", Cut(restarted, (restartScan + restarted.size()) / 2), Outcome::Loads},
        {"progressive cut in a later scan", Cut(progressive, progressive.size() * 3 / 4), Outcome::Loads},
        {"progressive cut in the first scan", Cut(progressive, progressiveScan + 40), Outcome::Loads},
        {"CMYK cut in the scan", Cut(cmyk, ScanData(cmyk) + 200), Outcome::Loads},
        {"cut in the frame header", Cut(plain, sof + 7), Outcome::Fails},
        {"cut in a quantisation table", Cut(plain, dqt + 30), Outcome::Fails},
        {"cut in a Huffman table", Cut(plain, dht + 10), Outcome::Fails},
        {"cut inside an APPn segment", Cut(commented, Segment(commented, JPEG_APP0 + 2) + 2500), Outcome::Fails},
        {"cut inside a comment after the scan", Cut(commentAfterScan, commentAfterScan.size() - 2), Outcome::Loads},
        {"cut after the start of image", Cut(plain, 2), Outcome::Fails},
        {"corrupt entropy data", Flip(plain, scan + 20, 30, 0x5A), Outcome::Loads},
        {"corrupt entropy data with restarts", Flip(restarted, restartScan + 10, 200, 0x33), Outcome::Loads},
        {"corrupt progressive data", Flip(progressive, progressiveScan + 50, 100, 0xA5), Outcome::Fails},
        {"a restart marker where none belongs", Insert(plain, scan + 40, {0xFF, 0xD3}), Outcome::Loads},
        {"a frame marker inside the scan", Insert(plain, scan + 40, {0xFF, 0xC0}), Outcome::Fails},
        {"an unknown marker among the tables", Replace(plain, dht + 1, {0x02}), Outcome::Fails},
        {"an unsupported frame kind", Replace(plain, sof + 1, {0xC3}), Outcome::Fails},
        {"a second start of image", Insert(plain, dqt, {0xFF, 0xD8}), Outcome::Fails},
        {"a segment length too short", Replace(plain, dqt + 2, {0x00, 0x01}), Outcome::Fails},
        {"a frame of width 0", Replace(plain, sof + 7, {0x00, 0x00}), Outcome::Fails},
        {"garbage after the end of image", Insert(plain, plain.size(), Bytes(500, 0x77)), Outcome::Loads},
        {"another picture after the end of image", Insert(plain, plain.size(), plain), Outcome::Loads},
        {"no end of image", Cut(plain, plain.size() - 2), Outcome::Loads},
        {"progressive without its end of image", Cut(progressive, progressive.size() - 2), Outcome::Loads},
    };
}

// Decodes each file once with the toolkit, then compares the row reader's result with it twice,
// over two ways of delivering the same bytes.
void CheckAgainstToolkit(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        const LoadedImage toolkit = LoadWithToolkit(c.file.data(), c.file.size(), kMaxPixels);
        // Pins the toolkit's own outcome. Without it, a case meant to load could fail in both
        // readers, and their agreement would hide that.
        EXPECT_EQ(toolkit.image.IsOk(), c.outcome == Outcome::Loads) << toolkit.error.message;
        MemoryByteInput whole(c.file.data(), c.file.size());
        // Short reads split markers, lengths and compressed data across calls, which a single
        // large read would never do.
        TrickleByteInput trickle(c.file.data(), c.file.size());
        // The casts give the list one element type, as the two inputs are of different classes.
        for (ByteInput* input : {static_cast<ByteInput*>(&whole), static_cast<ByteInput*>(&trickle)}) {
            SCOPED_TRACE(input == &whole ? "read whole" : "read a few bytes at a time");
            const RowsVersusToolkit result = CompareRowsWithToolkit(toolkit, *input, OpenJpegRows, kMaxPixels);
            EXPECT_EQ(result.difference, "");
            EXPECT_FALSE(result.tooLarge);
        }
    }
}

TEST(JpegRows, GivesTheToolkitsPixels)
{
    CheckAgainstToolkit(WholeFiles());
}

TEST(JpegRows, FailsOrFillsDamagedFilesAsTheToolkitDoes)
{
    CheckAgainstToolkit(DamagedFiles());
}

// The converter gives the reader only files that start as JPEG files do,
// and refuses this one as no picture at all; the reader, given it anyway,
// refuses it in the words the toolkit's JPEG reader has for it.
TEST(JpegRows, RefusesAFileWithoutAStartOfImage)
{
    // An end of image marker where the start of image, 0xFF 0xD8, should be.
    const Bytes file{0xFF, 0xD9};
    EXPECT_EQ(LoadWithToolkit(file.data(), file.size(), kMaxPixels).error.message,
              "not an image in a format this program reads");
    MemoryByteInput whole(file.data(), file.size());
    TrickleByteInput trickle(file.data(), file.size());
    for (ByteInput* input : {static_cast<ByteInput*>(&whole), static_cast<ByteInput*>(&trickle)}) {
        const OpenedRows opened = OpenJpegRows(*input);
        EXPECT_FALSE(opened.decoder);
        EXPECT_EQ(opened.error, "the image data is damaged");
    }
}

TEST(JpegRows, TellsTheSizeBeforeDecodingAnyRow)
{
    // Neither side is a multiple of 8, so a reader that told the size rounded up to whole blocks,
    // 40 x 24, would be caught.
    Layout layout = Sized(33, 21);
    layout.progressive = true;
    const Bytes file = EncodeJpeg(layout);
    MemoryByteInput input(file.data(), file.size());
    const OpenedRows opened = OpenJpegRows(input);
    ASSERT_TRUE(opened.decoder) << opened.error;
    EXPECT_EQ(opened.decoder->Width(), 33);
    EXPECT_EQ(opened.decoder->Height(), 21);
    EXPECT_FALSE(opened.decoder->HasAlpha());
}

// The bytes up to a point, then a failing read.
class FailingByteInput : public ByteInput {
public:
    // Keeps a reference, so the bytes must outlive the input. `failAt` must not exceed their
    // number, since Read copies up to it without looking at the vector's size.
    FailingByteInput(const Bytes& bytes, std::size_t failAt) : bytes_(bytes), failAt_(failAt) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override
    {
        // `at_` never passes `failAt_`, so the subtraction cannot wrap. With failAt 40 and reads
        // of 32, the calls give 32, 8 and then 0 bytes.
        const std::size_t n = std::min(size, failAt_ - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    // The error shows as soon as the last good byte is handed out, not one call later. It is what
    // tells this input from a file that simply ends, since Read returns 0 in both cases.
    std::string ReadError() const override { return at_ == failAt_ ? "read error: Input/output error" : ""; }

private:
    const Bytes& bytes_;
    std::size_t failAt_;
    std::size_t at_ = 0;
};

// Unlike a file that ends, a read that fails is not padded into a picture.
TEST(JpegRows, FailsOnAReadErrorInsteadOfFilling)
{
    const Bytes file = EncodeJpeg(Sized(64, 64));
    // One failure falls before the scan header, the other 100 bytes into the compressed data,
    // where a file that merely ended would have been filled.
    for (std::size_t failAt : {std::size_t(40), ScanData(file) + 100}) {
        SCOPED_TRACE(failAt);
        FailingByteInput input(file, failAt);
        // The toolkit gets the whole file, not the failing input, so the error expected below can
        // come only from the row reader.
        const LoadedImage toolkit = LoadWithToolkit(file.data(), file.size(), kMaxPixels);
        const RowsVersusToolkit rows = CompareRowsWithToolkit(toolkit, input, OpenJpegRows, kMaxPixels);
        EXPECT_FALSE(rows.rowsLoad);
        EXPECT_EQ(rows.rowsError, "read error: Input/output error");
    }
}

}  // namespace
