/*
 * Takes a PNG apart into chunks, joins its run of IDAT chunks into one zlib stream, changes that
 * and writes the file back. A Mutation holds the state for this: one to three random steps edit
 * the inflated rows, the deflated stream, the sizes of the IDAT pieces or a list of extra chunks,
 * and Apply() then combines them in a fixed order. The random choices are drawn from the seed
 * alone, so a result can be reproduced.
 */
#include "png_stream_mutator.h"

#include <algorithm>
#include <cstring>
#include <random>

#include <zlib.h>

#include "png_surgery.h"

namespace {

using namespace png_surgery;

// Good for one Apply() call, since the sizes, extra chunks and flags it gathers are not reset at
// the start of another.
class Mutation {
public:
    Mutation(File& file, unsigned seed) : file_(file), random_(seed) {}

    bool Apply()
    {
        const auto header = std::find_if(file_.chunks.begin(), file_.chunks.end(),
                                         [](const Chunk& chunk) { return chunk.type == "IHDR"; });
        run_ = IdatRun(file_);
        if (run_.count == 0) return false;
        // Stays 0 without an IHDR chunk; the steps that work by rows then fall back to a random
        // row length or to a plain cut.
        rowLength_ = header == file_.chunks.end() ? 0 : RowLength(*header);
        for (std::size_t i = run_.first; i < run_.first + run_.count; ++i) sizes_.push_back(file_.chunks[i].data.size());
        stream_ = Joined(file_, run_);

        const int steps = 1 + Below(3);
        for (int i = 0; i < steps; ++i) MutateOnce();
        // Deflating comes after all steps and replaces the whole stream, so edits made directly to
        // stream_ survive only if no step called Raw(). The checksum is broken after that, or the
        // new stream would bring a right one again.
        if (rawChanged_) Redeflate();
        if (breakAdler_ && stream_.size() >= 4) stream_[stream_.size() - 1 - Below(4)] ^= static_cast<unsigned char>(1u << Below(8));
        ReplaceRun(file_, run_, stream_, sizes_);
        // Positions are counted in pieces of the new run, so the run is replaced first. At() also
        // strips the position byte from the chunk before insert() copies it.
        for (Chunk& chunk : extra_) file_.chunks.insert(file_.chunks.begin() + static_cast<std::ptrdiff_t>(At(chunk)), chunk);
        SetChecksums();
        return true;
    }

private:
    // Gives 0 to n - 1, and 0 for n = 0, so that an empty range does not divide by zero.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

    // Inflates on first use and keeps the result, so that later steps add to earlier edits. Asking
    // for the rows is enough to have them deflated again, whether or not a byte changes.
    Bytes& Raw()
    {
        if (!inflated_) {
            raw_ = Inflate(stream_).data;
            inflated_ = true;
        }
        rawChanged_ = true;
        return raw_;
    }

    void MutateOnce()
    {
        switch (Below(12)) {
        case 0: {  // filter bytes, valid and not
            Bytes& raw = Raw();
            const std::size_t row = rowLength_ ? rowLength_ : 1 + Below(64);
            // Rows start with their filter byte. With 30 bytes in rows of 10, the picks are 0, 10,
            // 20 and 30, and the last wraps to 0. PNG defines filters 0 to 4, so 5 and 6 are the
            // invalid ones.
            for (int k = 0, n = 1 + static_cast<int>(Below(3)); k < n && !raw.empty(); ++k)
                raw[Below(raw.size() / row + 1) * row % raw.size()] = static_cast<unsigned char>(Below(7));
            break;
        }
        case 1: {  // the pixel data cut short, mostly near the end of a row
            Bytes& raw = Raw();
            if (raw.empty()) break;
            std::size_t to = Below(raw.size());
            const std::size_t rows = rowLength_ ? raw.size() / rowLength_ : 0;
            // With three rows of 10 bytes this cuts at 20 to 22, or at 30 to 32 limited to 29, so
            // at least one byte goes.
            if (rows > 1 && OneIn(2)) to = std::min(raw.size() - 1, (rows - Below(2)) * rowLength_ + Below(3));
            raw.resize(to);
            break;
        }
        case 2: {  // more pixel data than the picture holds
            Bytes& raw = Raw();
            const std::size_t n = 1 + Below(OneIn(2) ? 4 : 2 * (rowLength_ + 1));
            for (std::size_t k = 0; k < n; ++k) raw.push_back(OneIn(2) ? 0 : static_cast<unsigned char>(random_()));
            break;
        }
        case 3: {  // a pixel byte changed
            Bytes& raw = Raw();
            if (!raw.empty()) raw[Below(raw.size())] ^= static_cast<unsigned char>(1u << Below(8));
            break;
        }
        case 4: Raw(); break;  // the same pixels deflated some other way
        case 5:                // the stream cut short, mostly at its end
            // The usual cut drops 1 to 12 bytes. Limiting the draw to the stream's size keeps the
            // subtraction from going below zero.
            if (!stream_.empty()) stream_.resize(OneIn(4) ? Below(stream_.size()) : stream_.size() - 1 - Below(std::min<std::size_t>(stream_.size(), 12)));
            break;
        case 6: {  // bytes after the stream's end
            const std::size_t n = 1 + Below(OneIn(2) ? 4 : 40);
            for (std::size_t k = 0; k < n; ++k) stream_.push_back(static_cast<unsigned char>(random_()));
            break;
        }
        case 7: breakAdler_ = true; break;
        case 8:  // the window size in the zlib header, its check kept right
            if (stream_.size() >= 2) {
                stream_[0] = static_cast<unsigned char>((stream_[0] & 0x0f) | Below(16) << 4);
                stream_[1] = static_cast<unsigned char>(stream_[1] & 0xe0);
                // The two header bytes, read as one big-endian number, must be a multiple of 31.
                // For 0x78 0x80 that is 30848, remainder 3, so 28 is added and the second byte
                // becomes 0x9c. One time in eight the check bits stay zero.
                if (!OneIn(8)) stream_[1] = static_cast<unsigned char>(stream_[1] + (31 - (stream_[0] * 256 + stream_[1]) % 31) % 31);
            }
            break;
        case 9: Split(); break;
        case 10: InsertBetween(); break;
        default: LaterIdat(); break;
        }
    }

    void Redeflate()
    {
        static const int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
        // Levels run from -1, zlib's default, to 9; window bits from 8 to 15 and memory levels
        // from 1 to 9.
        const int level = static_cast<int>(Below(11)) - 1;
        const int windowBits = 8 + static_cast<int>(Below(8));
        const int memLevel = 1 + static_cast<int>(Below(9));
        Bytes stream = Deflate(raw_, level, windowBits, memLevel, kStrategies[Below(5)]);
        // An empty result leaves the stream as it was before.
        if (!stream.empty()) stream_ = std::move(stream);
    }

    // IDAT pieces of every size that matters to the reading: empty, one
    // byte, small, and around libpng's 8 KiB read size.
    void Split()
    {
        sizes_.clear();
        std::size_t total = 0;
        const std::size_t end = stream_.size() + 64;
        // Sizes of zero do not advance the total, so the limit of 64 pieces is what surely ends
        // the loop.
        while (total < end && sizes_.size() < 64) {
            static const std::size_t kSizes[] = {0, 1, 2, 3, 4, 5, 7, 8191, 8192, 8193};
            std::size_t n = OneIn(2) ? kSizes[Below(10)] : 1 + Below(OneIn(2) ? 64 : 4096);
            // The stream's last bytes often, where the trailer lies.
            if (OneIn(4) && stream_.size() > total) n = std::max<std::size_t>(stream_.size() - total, 1 + Below(5)) - Below(5);
            sizes_.push_back(n);
            total += n;
        }
    }

    // Chunks that have no place in a run of IDAT chunks, put inside it.
    Chunk SomeChunk()
    {
        static const char* const kTypes[] = {"tEXt", "zzZz", "PLTE", "IEND", "ABCD", "IDAT"};
        const char* type = kTypes[Below(6)];
        Bytes data;
        if (std::strcmp(type, "tEXt") == 0) data = {'a', 0, 'b'};
        else if (std::strcmp(type, "PLTE") == 0) data.assign(3, 7);
        else if (std::strcmp(type, "IEND") != 0) data.resize(Below(5), static_cast<unsigned char>(random_()));
        return MakeChunk(type, std::move(data));
    }

    void InsertBetween()
    {
        Chunk chunk = SomeChunk();
        // The draw is at most 254, which keeps 0xff free as the mark for a place before IEND.
        chunk.data.push_back(static_cast<unsigned char>(Below(std::min<std::size_t>(sizes_.size() + 1, 255))));  // where
        extra_.push_back(std::move(chunk));
    }

    // An IDAT chunk after the others, before IEND: empty, or holding bytes
    // of the stream's end.
    void LaterIdat()
    {
        Bytes data;
        if (OneIn(2) && !stream_.empty()) {
            const std::size_t n = 1 + Below(std::min<std::size_t>(stream_.size(), 8));
            if (OneIn(2)) {
                // Moves the stream's last bytes out of the run into the later chunk, where the
                // other branch invents bytes and leaves the stream whole.
                data.assign(stream_.end() - static_cast<std::ptrdiff_t>(n), stream_.end());
                stream_.resize(stream_.size() - n);
            } else {
                data.resize(n, static_cast<unsigned char>(random_()));
            }
        }
        Chunk chunk = MakeChunk("IDAT", std::move(data));
        chunk.data.push_back(0xff);  // where: before IEND
        extra_.push_back(std::move(chunk));
    }

    // Where an extra chunk goes, from the byte it carries at its end.
    std::size_t At(Chunk& chunk)
    {
        const unsigned char where = chunk.data.back();
        chunk.data.pop_back();
        if (where == 0xff) {
            const auto end = std::find_if(file_.chunks.begin(), file_.chunks.end(),
                                          [](const Chunk& c) { return c.type == "IEND"; });
            // Without an IEND chunk this is the end of the file.
            return static_cast<std::size_t>(end - file_.chunks.begin());
        }
        // Lands after the run's first piece at the earliest and after its last at the latest: with
        // three pieces, 0 gives the place after the first, and both 2 and 3 the place after the
        // last.
        return run_.first + std::min<std::size_t>(where + 1u, sizes_.size());
    }

    void SetChecksums()
    {
        // Seven times in eight all chunks are marked right, inserted ones included. Otherwise
        // either one random chunk is marked wrong or the marks stay as they are.
        if (!OneIn(8)) {
            for (Chunk& chunk : file_.chunks) chunk.crcRight = true;
        } else if (OneIn(2) && !file_.chunks.empty()) {
            file_.chunks[Below(file_.chunks.size())].crcRight = false;
        }
    }

    File& file_;
    std::minstd_rand random_;
    Run run_;
    std::size_t rowLength_ = 0;
    std::vector<std::size_t> sizes_;
    Bytes stream_, raw_;
    bool inflated_ = false, rawChanged_ = false, breakAdler_ = false;
    std::vector<Chunk> extra_;
};

}  // namespace

std::size_t MutatePngStream(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    File file;
    if (!Parse(data, size, file)) return 0;
    Mutation mutation(file, seed);
    if (!mutation.Apply()) return 0;
    const Bytes out = Write(file);
    // The buffer is written only after this last check, so each return of 0 leaves the caller's
    // bytes untouched.
    if (out.size() > maxSize) return 0;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
