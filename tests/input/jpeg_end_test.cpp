// Telling a JPEG cut short from a whole one, on files the JPEG library
// writes in the test and cut or padded in the ways files arrive.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/mstream.h>

#include "byte_reader.h"
#include "formats/jpeg.h"
#include "jpeg_encode.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each call wraps the bytes in a new stream and reader, so a check starts at byte 0 whatever an
// earlier one consumed. The stream reads straight from the vector, which must outlive it.
bool EndsEarly(const Bytes& file)
{
    wxMemoryInputStream stream(file.data(), file.size());
    ByteReader reader(stream);
    return JpegEndsEarly(reader);
}

// Takes the file by value, so the caller's bytes stay whole for the next case. A `keep` beyond the
// size would pad with zeros instead of cutting.
Bytes Cut(Bytes file, std::size_t keep)
{
    file.resize(keep);
    return file;
}

// Where the first scan's compressed data begins.
std::size_t FirstScanData(const Bytes& file)
{
    // Starts after the two-byte start marker. A segment is 0xFF, its kind, then a big-endian
    // length that counts its own two bytes but not the marker: length 16 at offset 2 puts the next
    // segment at 2 + 2 + 16 = 20.
    for (std::size_t at = 2; at + 4 <= file.size();) {
        const std::size_t length = (file[at + 2] << 8) | file[at + 3];
        if (file[at + 1] == 0xDA) return at + 2 + length;
        at += 2 + length;
    }
    return 0;
}

TEST(JpegEnd, CutShortIsToldAndWholeIsNot)
{
    Layout baseline;
    baseline.width = 300;
    baseline.height = 200;
    Layout progressive = baseline;
    progressive.progressive = true;
    Layout restarts = baseline;
    restarts.restartMcus = 3;
    const Bytes plain = EncodeJpeg(baseline), steps = EncodeJpeg(progressive), marked = EncodeJpeg(restarts);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(steps.empty());
    ASSERT_FALSE(marked.empty());
    // A large file, so that its compressed data spans several of the
    // chunks the check reads.
    Layout large = baseline;
    large.width = 1200;
    large.height = 900;
    const Bytes big = EncodeJpeg(large);
    // 3 << 16 is 196608 bytes; a smaller file would let the large cases pass without testing what
    // they are for.
    ASSERT_GT(big.size(), 3u << 16);

    Bytes trailing = plain;
    trailing.insert(trailing.end(), {'t', 'a', 'i', 'l', 0xFF, 0x00});
    Bytes endMarkerOnly = Cut(plain, plain.size() - 2);
    // `early` is the answer expected. A file that is no JPEG counts as not cut short, while a bare
    // start marker does.
    const struct {
        const char* what;
        Bytes file;
        bool early;
    } cases[] = {
        {"whole", plain, false},
        {"whole, progressive", steps, false},
        {"whole, with restart markers", marked, false},
        {"whole, large", big, false},
        {"whole, with bytes after its end marker", trailing, false},
        {"cut in the middle of its data", Cut(plain, plain.size() / 2), true},
        {"cut just before its end marker", endMarkerOnly, true},
        {"cut in the end marker", Cut(plain, plain.size() - 1), true},
        {"cut right after its scan header", Cut(plain, FirstScanData(plain)), true},
        {"progressive, cut after some scans", Cut(steps, steps.size() * 2 / 3), true},
        {"with restart markers, cut between them", Cut(marked, marked.size() / 2), true},
        {"large, cut late", Cut(big, big.size() - 1000), true},
        {"cut in its headers", Cut(plain, 30), true},
        {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a'}, false},
        {"only its start marker", Bytes{0xFF, 0xD8}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EndsEarly(c.file), c.early);
    }
}

}  // namespace
