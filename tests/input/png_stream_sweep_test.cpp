// The PNG row reader against the toolkit on pictures whose zlib stream is
// cut, damaged and laid out in IDAT chunks, position by position, around
// its two ends: there libpng's reading turns from fatal to lenient
// depending on which call meets which byte, and the reader, which inflates
// the stream on a thread of its own, has to fail on exactly the same files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "png_surgery.h"
#include "row_decoder.h"
#include "rows_vs_toolkit.h"

namespace {

using namespace png_surgery;

constexpr std::uint64_t kMaxPixels = 1 << 20;
// How much of each end of the stream is swept: the zlib header and the
// first block's start, and the last codes, the end of the last row and the
// Adler-32 trailer.
constexpr std::size_t kHeadBytes = 6;
constexpr std::size_t kTailBytes = 24;

struct Picture {
    std::string name;
    Chunk ihdr;
    std::size_t idatSize = 0;  ///< 0: one IDAT chunk
};

const Picture kPictures[] = {
    {"7 x 5 grey 1 bit, 1-byte IDAT chunks", Ihdr(7, 5, 1, 0), 1},
    {"33 x 17 RGB, one IDAT chunk", Ihdr(33, 17, 8, 2), 0},
    {"33 x 17 RGB, 7-byte IDAT chunks", Ihdr(33, 17, 8, 2), 7},
    {"16500 x 2 RGBA, rows longer than a stored block", Ihdr(16500, 2, 8, 6), 0},
};

// Rows with every filter type, and samples that compress somewhat but not
// to nothing. No row's filter leaves its samples out of range: every
// filter type just changes what the pixels are.
Bytes FilteredRows(const Chunk& ihdr)
{
    const std::size_t rowLength = RowLength(ihdr);
    const std::size_t height = std::size_t{ihdr.data[6]} << 8 | ihdr.data[7];  // small pictures only
    Bytes rows;
    unsigned seed = static_cast<unsigned>(rowLength);
    for (std::size_t y = 0; y < height; ++y) {
        rows.push_back(static_cast<unsigned char>(y % 5));
        for (std::size_t x = 1; x < rowLength; ++x) {
            seed = seed * 1103515245u + 12345u;
            rows.push_back(static_cast<unsigned char>(x / 3 + (seed >> 28)));
        }
    }
    return rows;
}

// The pixel data as a stream of stored blocks and as a compressed one: in
// the first the last row's bytes run up to the trailer, in the second an
// end-of-block code comes between them.
struct Stream {
    const char* how;
    int level;
};
const Stream kStreams[] = {{"stored", 0}, {"compressed", 9}};

std::vector<Chunk> InPictureChunks(const Picture& picture, const Bytes& stream)
{
    return picture.idatSize ? IdatChunks(stream, picture.idatSize) : std::vector<Chunk>{MakeChunk("IDAT", stream)};
}

Bytes FileWith(const Picture& picture, std::vector<Chunk> idats)
{
    File file;
    file.chunks.push_back(picture.ihdr);
    file.chunks.insert(file.chunks.end(), idats.begin(), idats.end());
    file.chunks.push_back(MakeChunk("IEND"));
    return Write(file);
}

// Every variant of a family held against the toolkit, counting how many
// the toolkit reads, so that a family can be seen to reach both outcomes.
class Sweep {
public:
    void Check(const std::string& what, const Bytes& file, bool trickleToo = false)
    {
        const RowsVersusToolkit result = CompareRowsWithToolkit(file.data(), file.size(), OpenPngRows, kMaxPixels);
        EXPECT_EQ(result.difference, "") << what;
        EXPECT_FALSE(result.tooLarge) << what;
        (result.toolkitLoads ? loads : fails) += 1;
        if (trickleToo) {
            TrickleByteInput trickle(file.data(), file.size());
            const LoadedImage toolkit = LoadWithToolkit(file.data(), file.size(), kMaxPixels);
            EXPECT_EQ(CompareRowsWithToolkit(toolkit, trickle, OpenPngRows, kMaxPixels).difference, "")
                << what << ", read a few bytes at a time";
        }
    }

    int loads = 0, fails = 0;
};

// Each picture, each kind of stream: the stream and a name for it.
void ForEachStream(const std::function<void(const Picture&, const Bytes&, const std::string&)>& body)
{
    for (const Picture& picture : kPictures)
        for (const Stream& kind : kStreams) {
            const Bytes stream = Deflate(FilteredRows(picture.ihdr), kind.level);
            const std::string name = picture.name + ", " + kind.how;
            SCOPED_TRACE(name);
            body(picture, stream, name);
        }
}

// Every position of a stream short enough.
std::vector<std::size_t> SweptPositions(std::size_t size)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < size; ++i)
        if (i < kHeadBytes || i + kTailBytes >= size) at.push_back(i);
    return at;
}

TEST(PngStreamSweep, StreamCutNearEitherEnd)
{
    Sweep sweep;
    ForEachStream([&](const Picture& picture, const Bytes& stream, const std::string& name) {
        sweep.Check(name + ", whole", FileWith(picture, InPictureChunks(picture, stream)));
        for (std::size_t cut : SweptPositions(stream.size()))
            sweep.Check(name + ", cut to " + std::to_string(cut) + " bytes",
                        FileWith(picture, InPictureChunks(picture, Bytes(stream.begin(), stream.begin() + cut))));
    });
    EXPECT_GT(sweep.loads, 0);
    EXPECT_GT(sweep.fails, 0);
}

TEST(PngStreamSweep, BitTurnedNearEitherEnd)
{
    Sweep sweep;
    ForEachStream([&](const Picture& picture, const Bytes& stream, const std::string& name) {
        for (std::size_t at : SweptPositions(stream.size()))
            for (unsigned char bit : {0x01, 0x80}) {
                Bytes changed = stream;
                changed[at] ^= bit;
                sweep.Check(name + ", byte " + std::to_string(at) + " ^ " + std::to_string(bit),
                            FileWith(picture, InPictureChunks(picture, changed)));
            }
    });
    EXPECT_GT(sweep.loads, 0);
    EXPECT_GT(sweep.fails, 0);
}

// Where the Adler-32 trailer (and whatever follows it in the stream) lies
// among the IDAT chunks, given the stream without it.
struct Placement {
    std::string where;
    std::function<std::vector<Chunk>(const Picture&, const Bytes& data, const Bytes& trailer)> chunks;
};

Bytes Part(const Bytes& bytes, std::size_t from, std::size_t to) { return Bytes(bytes.begin() + from, bytes.begin() + to); }

std::vector<Chunk> Then(std::vector<Chunk> chunks, std::initializer_list<Bytes> more)
{
    for (const Bytes& data : more) chunks.push_back(MakeChunk("IDAT", data));
    return chunks;
}

std::vector<Chunk> WithLastChunkEndingIn(std::vector<Chunk> chunks, const Bytes& bytes)
{
    chunks.back().data.insert(chunks.back().data.end(), bytes.begin(), bytes.end());
    return chunks;
}

std::vector<Placement> Placements()
{
    std::vector<Placement> placements = {
        {"in the chunk of the last data",
         [](const Picture& p, const Bytes& data, const Bytes& trailer) {
             return WithLastChunkEndingIn(InPictureChunks(p, data), trailer);
         }},
        {"in a chunk of its own",
         [](const Picture& p, const Bytes& data, const Bytes& trailer) {
             return Then(InPictureChunks(p, data), {trailer});
         }},
        {"after an empty chunk",
         [](const Picture& p, const Bytes& data, const Bytes& trailer) {
             return Then(InPictureChunks(p, data), {Bytes(), trailer});
         }},
        {"after a chunk of the last data byte alone",
         [](const Picture& p, const Bytes& data, const Bytes& trailer) {
             return Then(InPictureChunks(p, Part(data, 0, data.size() - 1)), {Part(data, data.size() - 1, data.size()), trailer});
         }},
    };
    for (std::size_t first = 1; first < 4; ++first) {
        const std::string split = std::to_string(first) + " + " + std::to_string(4 - first);
        placements.push_back({"split " + split + ", the first part with the last data",
                              [first](const Picture& p, const Bytes& data, const Bytes& trailer) {
                                  return Then(WithLastChunkEndingIn(InPictureChunks(p, data), Part(trailer, 0, first)),
                                              {Part(trailer, first, trailer.size())});
                              }});
        placements.push_back({"split " + split + " over two chunks of their own",
                              [first](const Picture& p, const Bytes& data, const Bytes& trailer) {
                                  return Then(InPictureChunks(p, data),
                                              {Part(trailer, 0, first), Part(trailer, first, trailer.size())});
                              }});
    }
    return placements;
}

TEST(PngStreamSweep, TrailerRightOrWrongWhereverItLies)
{
    const std::vector<Placement> placements = Placements();
    Sweep sweep;
    ForEachStream([&](const Picture& picture, const Bytes& stream, const std::string& name) {
        const Bytes data = Part(stream, 0, stream.size() - 4);
        for (bool right : {true, false})
            for (std::size_t extra = 0; extra <= 3; ++extra) {
                Bytes trailer = Part(stream, stream.size() - 4, stream.size());
                if (!right) trailer[3] ^= 0x01;
                for (std::size_t i = 0; i < extra; ++i) trailer.push_back(static_cast<unsigned char>(0x5A + i));
                for (const Placement& placement : placements)
                    sweep.Check(name + ", checksum " + (right ? "right" : "wrong") + " " + placement.where + ", " +
                                    std::to_string(extra) + " bytes after it",
                                FileWith(picture, placement.chunks(picture, data, trailer)), true);
            }
    });
    EXPECT_GT(sweep.loads, 0);
    EXPECT_GT(sweep.fails, 0);
}

// libpng reads an IDAT chunk 8 KiB at a time: whether the trailer comes in
// the same read as the end of the last row decides whether a wrong one is
// fatal. Here the last chunk starts so that a read ends a few bytes before,
// inside or after the trailer.
TEST(PngStreamSweep, TrailerAroundTheEndOfALibpngRead)
{
    constexpr std::size_t kRead = 8192;
    Sweep sweep;
    ForEachStream([&](const Picture& picture, const Bytes& stream, const std::string& name) {
        if (stream.size() < 2 * kRead) return;
        const Bytes data = Part(stream, 0, stream.size() - 4);
        for (bool right : {true, false})
            for (std::size_t extra : {0, 2}) {
                Bytes trailer = Part(stream, stream.size() - 4, stream.size());
                if (!right) trailer[3] ^= 0x01;
                trailer.insert(trailer.end(), extra, 0x5A);
                for (int inFirstRead = -2; inFirstRead <= 5; ++inFirstRead) {
                    const std::size_t lastChunkStart = data.size() - (kRead - inFirstRead);
                    Bytes last = Part(data, lastChunkStart, data.size());
                    last.insert(last.end(), trailer.begin(), trailer.end());
                    const std::vector<Chunk> chunks = {MakeChunk("IDAT", Part(data, 0, lastChunkStart)),
                                                       MakeChunk("IDAT", last)};
                    sweep.Check(name + ", checksum " + (right ? "right" : "wrong") + ", " + std::to_string(inFirstRead) +
                                    " of its bytes in the read of the last data, " + std::to_string(extra) +
                                    " bytes after it",
                                FileWith(picture, chunks));
                }
            }
    });
    EXPECT_GT(sweep.loads, 0);
    EXPECT_GT(sweep.fails, 0);
}

}  // namespace

// Streams long enough, and of enough blocks, that the reader inflates most
// of them with a faster decoder and hands the rest to zlib where the final
// block begins: the final block with the last rows in it, after all of them
// (empty, past a full flush), or after data the picture has no room for;
// blocks of every kind and size. Each is held against the toolkit whole,
// cut and damaged near its end, damaged in its middle, in one IDAT chunk
// and in many.
namespace {

struct LongStream {
    const char* how;
    int level;
    int memLevel;   // 1: blocks of 128 codes
    bool flushAll;  // every row deflated before a full flush, the final block after it
    bool extraRow;  // a row more than the picture has
};

const LongStream kLongStreams[] = {
    {"small blocks", 6, 1, false, false},
    {"large blocks", 6, 9, false, false},
    {"stored blocks", 0, 8, false, false},
    {"an empty final block after a full flush", 6, 1, true, false},
    {"a row past the picture", 6, 1, false, true},
};

Bytes DeflateLong(const Bytes& rows, const LongStream& kind)
{
    return Deflate(rows, kind.level, 15, kind.memLevel, Z_DEFAULT_STRATEGY, kind.flushAll);
}

}  // namespace

TEST(PngStreamSweep, LongStreamsHandedOverAtTheirFinalBlock)
{
    const Chunk ihdr = Ihdr(700, 400, 8, 2);
    const Picture whole{"700 x 400 RGB", ihdr, 0};
    const Picture pieces{"700 x 400 RGB, 1000-byte IDAT chunks", ihdr, 1000};
    Sweep sweep;
    for (const LongStream& kind : kLongStreams) {
        Bytes rows = FilteredRows(kind.extraRow ? Ihdr(700, 401, 8, 2) : ihdr);
        const Bytes stream = DeflateLong(rows, kind);
        ASSERT_GT(stream.size(), 300000u) << kind.how;  // longer than what the reader keeps between marks
        for (const Picture* picture : {&whole, &pieces}) {
            const std::string name = picture->name + ", " + kind.how;
            SCOPED_TRACE(name);
            sweep.Check(name + ", whole", FileWith(*picture, InPictureChunks(*picture, stream)));
            for (std::size_t cut = stream.size() - 12; cut < stream.size(); ++cut)
                sweep.Check(name + ", cut to " + std::to_string(cut),
                            FileWith(*picture, InPictureChunks(*picture, Part(stream, 0, cut))));
            for (std::size_t at : {stream.size() / 2, stream.size() - 40, stream.size() - 12, stream.size() - 9,
                                   stream.size() - 6, stream.size() - 5, stream.size() - 1})
                for (unsigned char bit : {0x01, 0x10, 0x80}) {
                    Bytes changed = stream;
                    changed[at] ^= bit;
                    sweep.Check(name + ", byte " + std::to_string(at) + " ^ " + std::to_string(bit),
                                FileWith(*picture, InPictureChunks(*picture, changed)));
                }
        }
    }
    EXPECT_GT(sweep.loads, 0);
    EXPECT_GT(sweep.fails, 0);
}
