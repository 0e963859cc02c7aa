#include "inflated_png.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "fast_inflate.h"

namespace {

using Bytes = std::vector<unsigned char>;

const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kHead = 8 + 8 + 13 + 4;  // the signature and the IHDR chunk

// libpng as built here (pnglibconf.h): the widest and tallest picture it
// takes, the piece of an IDAT chunk it reads at a time, and the buffer it
// inflates into while looking for the end of the stream after the last row.
constexpr std::uint32_t kMaxSide = 1000000;
constexpr std::uint32_t kIdatPiece = 8192;
constexpr std::size_t kEndCheckBuffer = 1024;
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;

constexpr std::size_t kMaxStoredBlock = 65535;
constexpr std::size_t kCopyPiece = 16384;
constexpr std::size_t kMinBlock = 65536;
constexpr int kBlocks = 4;

std::uint32_t Be32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void PutBe32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

bool IsCritical(const unsigned char* type) { return (type[0] & 0x20) == 0; }
bool IsIdat(const unsigned char* type) { return std::memcmp(type, "IDAT", 4) == 0; }

// A chunk's running CRC-32 over `n` more bytes. libdeflate's, which uses the
// processor's carry-less multiply, takes a fraction of zlib's time: the
// inflating thread checks every byte of the pixel data, and is the one the
// picture's reading waits for.
std::uint32_t Crc(std::uint32_t crc, const unsigned char* bytes, std::size_t n)
{
    return libdeflate_crc32(crc, bytes, n);
}

std::uint32_t ChunkCrcStart(const unsigned char* type)
{
    return Crc(0, type, 4);
}

// What libpng reads of each row: the filter byte and the row's bytes.
struct Geometry {
    std::size_t rowLength = 0;
    std::uint32_t rows = 0;
};

// True for a header libpng takes, of a picture that is not interlaced.
// Anything else is left to libpng whole, which then refuses it or reads it
// as it always has.
bool InflatableHead(const Bytes& head, Geometry& geometry)
{
    if (head.size() != kHead || std::memcmp(head.data(), kSignature, 8) != 0) return false;
    const unsigned char* chunk = head.data() + 8;
    if (Be32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
    if (Crc(0, chunk + 4, 17) != Be32(chunk + 21)) return false;
    const std::uint32_t width = Be32(chunk + 8), height = Be32(chunk + 12);
    const int depth = chunk[16], colourType = chunk[17];
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
    if (chunk[18] != 0 || chunk[19] != 0 || chunk[20] != 0) return false;  // compression, filter, interlace
    int channels = 0;
    switch (colourType) {
    case 0: channels = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: channels = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2: channels = depth == 8 || depth == 16 ? 3 : 0; break;
    case 4: channels = depth == 8 || depth == 16 ? 2 : 0; break;
    case 6: channels = depth == 8 || depth == 16 ? 4 : 0; break;
    default: return false;
    }
    if (channels == 0) return false;
    const std::size_t bits = static_cast<std::size_t>(depth) * channels;
    const std::size_t rowBytes = bits >= 8 ? width * (bits / 8) : (width * bits + 7) / 8;
    geometry.rowLength = rowBytes + 1;
    geometry.rows = height;
    return true;
}

// The largest chunk written for a row: its frame, the zlib header (first
// row only), and the row in stored blocks.
std::size_t RowChunkSpace(const Geometry& geometry)
{
    const std::size_t blocks = (geometry.rowLength + kMaxStoredBlock - 1) / kMaxStoredBlock;
    return 8 + 2 + blocks * 5 + geometry.rowLength + 4;
}

// Bytes already read from the file, served before the rest of it.
class HeadThenRest : public ByteInput {
public:
    HeadThenRest(Bytes head, ByteInput& rest) : head_(std::move(head)), rest_(rest) {}

    std::size_t Read(unsigned char* buffer, std::size_t size) override
    {
        if (at_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - at_);
            std::memcpy(buffer, head_.data() + at_, n);
            at_ += n;
            return n;
        }
        return rest_.Read(buffer, size);
    }

    std::string ReadError() const override { return rest_.ReadError(); }

private:
    Bytes head_;
    std::size_t at_ = 0;
    ByteInput& rest_;
};

// A few blocks of the stream handed from the inflating thread to libpng's.
// The writer fills one block at a time and hands it over whole; the reader
// gives each back once it has read it.
class BlockRing {
public:
    explicit BlockRing(std::size_t blockSize) : blockSize_(blockSize), blocks_(kBlocks, Bytes(blockSize)), sizes_(kBlocks) {}

    std::size_t BlockSize() const { return blockSize_; }

    /// Room for `n` (at most BlockSize()) bytes; null once the reader has gone.
    unsigned char* Reserve(std::size_t n)
    {
        if (fill_ + n > blockSize_) {
            std::unique_lock<std::mutex> hold(lock_);
            sizes_[published_ % kBlocks] = fill_;
            ++published_;
            fill_ = 0;
            changed_.notify_all();
            changed_.wait(hold, [&] { return stopping_ || published_ - consumed_ < kBlocks; });
            if (stopping_) return nullptr;
        }
        return blocks_[published_ % kBlocks].data() + fill_;
    }

    void Commit(std::size_t n) { fill_ += n; }

    /// The end of the stream: hands over what the writer holds, and tells
    /// the reader whether the file failed (with the file's read error, if
    /// that was why).
    void Close(bool failed, std::string readError)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (fill_ > 0) {
            sizes_[published_ % kBlocks] = fill_;
            ++published_;
            fill_ = 0;
        }
        closed_ = true;
        failed_ = failed;
        readError_ = std::move(readError);
        changed_.notify_all();
    }

    std::size_t Read(unsigned char* buffer, std::size_t size)
    {
        std::size_t given = 0;
        while (given < size) {
            if (left_ == 0 && !NextBlock()) break;
            const std::size_t n = std::min(left_, size - given);
            std::memcpy(buffer + given, at_, n);
            at_ += n;
            left_ -= n;
            given += n;
        }
        return given;
    }

    std::string ReadError() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return failed_ ? readError_ : std::string();
    }

    void Stop()
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        changed_.notify_all();
    }

private:
    bool NextBlock()
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (holding_) {
            ++consumed_;
            holding_ = false;
            changed_.notify_all();
        }
        changed_.wait(hold, [&] { return published_ > consumed_ || closed_; });
        if (published_ == consumed_) return false;
        at_ = blocks_[consumed_ % kBlocks].data();
        left_ = sizes_[consumed_ % kBlocks];
        holding_ = true;
        return true;
    }

    const std::size_t blockSize_;
    std::vector<Bytes> blocks_;
    std::vector<std::size_t> sizes_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t published_ = 0;  // blocks handed to the reader
    std::uint64_t consumed_ = 0;   // blocks the reader gave back
    bool closed_ = false, failed_ = false, stopping_ = false;
    std::string readError_;

    std::size_t fill_ = 0;  // the writer's: bytes in the block it fills

    const unsigned char* at_ = nullptr;  // the reader's: what is left of its block
    std::size_t left_ = 0;
    bool holding_ = false;
};

// The inflating thread's work: copies the file's chunks to the ring, with
// the first run of IDAT chunks replaced by IDAT chunks of stored deflate
// blocks holding the same bytes. The stored chunks' checksums are left
// zero (libpng is told to trust critical chunks, whose checksums this side
// checks in the file), and the stored stream's Adler-32 checksum is the
// file's own, placed so that libpng checks it exactly when it would have
// checked the file's.
class Transcoder {
public:
    Transcoder(ByteInput& file, const Geometry& geometry, BlockRing& out)
        : file_(file), geometry_(geometry), out_(out)
    {
        std::memset(&z_, 0, sizeof z_);
    }

    ~Transcoder()
    {
        if (zReady_) inflateEnd(&z_);
    }

    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    void Run(const Bytes& head)
    {
        const bool ok = Write(head.data(), head.size()) && CopyChunks();
        out_.Close(!ok, readError_);
    }

private:
    bool CopyChunks()
    {
        bool inflated = false;
        for (;;) {
            unsigned char header[8];
            if (!ReadExactly(header, 8)) return false;
            const std::uint32_t length = Be32(header);
            // libpng refuses a length past 2^31 - 1 as soon as it reads it.
            if (length > kMaxChunkLength) return false;
            if (!inflated && IsIdat(header + 4)) {
                if (!InflateIdatRun(length)) return false;
                inflated = true;
                continue;
            }
            if (!CopyChunk(header, length)) return false;
            // libpng reads nothing after IEND.
            if (std::memcmp(header + 4, "IEND", 4) == 0) return true;
        }
    }

    // A chunk as the file has it. A critical chunk's checksum is checked
    // before it is handed on, so that libpng never finishes reading a
    // critical chunk that is damaged.
    bool CopyChunk(const unsigned char* header, std::uint32_t length)
    {
        const bool critical = IsCritical(header + 4);
        std::uint32_t crc = ChunkCrcStart(header + 4);
        if (!Write(header, 8)) return false;
        for (std::uint32_t left = length; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, kCopyPiece);
            unsigned char* to = out_.Reserve(n);
            if (!to || !ReadExactly(to, n)) return false;
            if (critical) crc = Crc(crc, to, n);
            out_.Commit(n);
            left -= static_cast<std::uint32_t>(n);
        }
        unsigned char stored[4];
        if (!ReadExactly(stored, 4)) return false;
        if (critical && Be32(stored) != crc) return false;
        return Write(stored, 4);
    }

    // libpng's reading of the IDAT chunks (png_read_start_row, then
    // png_read_IDAT_data for each row and png_read_finish_IDAT after the
    // last), with each row written out as an IDAT chunk of stored blocks.
    bool InflateIdatRun(std::uint32_t firstLength)
    {
        idatLeft_ = firstLength;
        crc_ = ChunkCrcStart(reinterpret_cast<const unsigned char*>("IDAT"));
        if (inflateInit2(&z_, 0) != Z_OK) return false;
        zReady_ = true;
        // The file's checksum is checked by libpng, over the same bytes,
        // where it would have checked it.
        if (inflateValidate(&z_, 0) != Z_OK) return false;

        bool ended = false;
        unsigned char lastByte = 0;
        for (std::uint32_t row = 0; row < geometry_.rows; ++row) {
            const bool last = row + 1 == geometry_.rows;
            unsigned char* chunk = out_.Reserve(RowChunkSpace(geometry_));
            if (!chunk) return false;
            unsigned char* at = chunk + 8;
            if (row == 0) {
                *at++ = 0x78;  // deflate, a 32 KiB window, no dictionary
                *at++ = 0x01;
            }
            if (!InflateRow(at, last, ended)) return false;
            if (last) lastByte = *--at;  // moved to a chunk of its own below
            const std::size_t length = static_cast<std::size_t>(at - (chunk + 8));
            WriteChunkFrame(chunk, length);
            out_.Commit(length + 12);
        }
        bool checked = false;
        std::size_t extra = 0;
        if (fast_ && !fastDone_ && !FastEnd(ended, checked, extra)) return false;
        if (!ended && !checked && !CheckStreamEnd(extra)) return false;
        if (!FinishIdatChunk()) return false;
        return WriteLastChunks(lastByte, ended);
    }

    static void WriteChunkFrame(unsigned char* chunk, std::size_t length)
    {
        PutBe32(chunk, static_cast<std::uint32_t>(length));
        std::memcpy(chunk + 4, "IDAT", 4);
        std::memset(chunk + 8 + length, 0, 4);
    }

    // png_read_IDAT_data for one row: the file's stream is inflated into
    // stored blocks at `at`, which moves past them. Input is loaded only when
    // the last piece is used up and more output is wanted, as libpng does,
    // so zlib sees the same calls.
    bool InflateRow(unsigned char*& at, bool lastRow, bool& ended)
    {
        std::size_t remaining = geometry_.rowLength, blockLeft = 0;
        do {
            if (blockLeft == 0) {
                blockLeft = std::min(remaining, kMaxStoredBlock);
                at[0] = lastRow && blockLeft == remaining ? 1 : 0;
                at[1] = static_cast<unsigned char>(blockLeft);
                at[2] = static_cast<unsigned char>(blockLeft >> 8);
                at[3] = static_cast<unsigned char>(~blockLeft);
                at[4] = static_cast<unsigned char>(~blockLeft >> 8);
                at += 5;
            }
            if (NeedsInput() && !LoadPiece()) return false;
            std::size_t produced = 0;
            const int result = Step(at, blockLeft, produced);
            at += produced;
            blockLeft -= produced;
            remaining -= produced;
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (result != Z_OK) return false;
        } while (remaining > 0);
        // A stream that ends before the picture does is damaged.
        return remaining == 0;
    }

    // png_read_IDAT_data after the last row: one more look for the end of
    // the stream. Only failing to find more IDAT data is fatal there; a
    // damaged end, a wrong checksum or data past the picture are warnings.
    bool CheckStreamEnd(std::size_t extra)
    {
        unsigned char scratch[kEndCheckBuffer];
        do {
            if (z_.avail_in == 0 && !LoadPiece()) return false;
            z_.next_out = scratch;
            z_.avail_out = sizeof scratch;
            const int result = Inflate();
            extra += sizeof scratch - z_.avail_out;
            if (result != Z_OK) break;
        } while (extra > 0);
        return true;
    }

    // png_crc_finish on the IDAT chunk being read: its unread bytes, then
    // its checksum.
    bool FinishIdatChunk()
    {
        while (idatLeft_ > 0) {
            const std::uint32_t n = std::min(idatLeft_, kIdatPiece);
            if (!ReadExactly(piece_, n)) return false;
            crc_ = Crc(crc_, piece_, n);
            idatLeft_ -= n;
        }
        unsigned char stored[4];
        return ReadExactly(stored, 4) && Be32(stored) == crc_;
    }

    // The last row's last byte, in a chunk of its own so that libpng's last
    // inflate call of the rows reads it together with whatever follows in
    // that chunk: the file's Adler-32 when the file's stream ended in its
    // last row (so libpng checks it then, where a wrong one is fatal), or
    // nothing, with the checksum in one more chunk that libpng reads only
    // after the rows (where a wrong one is not).
    bool WriteLastChunks(unsigned char lastByte, bool endedInRows)
    {
        unsigned char chunks[17 + 16];
        unsigned char* at = chunks;
        at[8] = lastByte;
        std::size_t length = 1;
        if (endedInRows) {
            std::memcpy(at + 9, consumed_, 4);
            length += 4;
        }
        WriteChunkFrame(at, length);
        at += length + 12;
        if (!endedInRows) {
            std::memset(at + 8, 0, 4);
            WriteChunkFrame(at, 4);
            at += 16;
        }
        return Write(chunks, static_cast<std::size_t>(at - chunks));
    }

    // The next piece of IDAT data, as libpng loads it: finishing chunks that
    // are used up (their checksums checked) until an IDAT chunk with data.
    bool LoadPiece()
    {
        // Pieces read while ISA-L inflated, past the point zlib took over at.
        if (handedPiece_ < handed_.size()) {
            z_.next_in = const_cast<unsigned char*>(handed_[handedPiece_].first);
            z_.avail_in = static_cast<uInt>(handed_[handedPiece_].second);
            ++handedPiece_;
            return true;
        }
        while (idatLeft_ == 0) {
            unsigned char stored[4], header[8];
            if (!ReadExactly(stored, 4) || Be32(stored) != crc_) return false;
            if (!ReadExactly(header, 8)) return false;
            const std::uint32_t length = Be32(header);
            // Any other chunk here means the pixel data ran out.
            if (length > kMaxChunkLength || !IsIdat(header + 4)) return false;
            idatLeft_ = length;
            crc_ = ChunkCrcStart(header + 4);
        }
        const std::uint32_t n = std::min(idatLeft_, kIdatPiece);
        unsigned char* to = fast_ && !fastDone_ ? fast_->PieceRoom(n) : piece_;
        if (!ReadExactly(to, n)) return false;
        crc_ = Crc(crc_, to, n);
        idatLeft_ -= n;
        if (fast_ && !fastDone_) {
            fast_->TakePiece(n);
        } else {
            z_.next_in = piece_;
            z_.avail_in = n;
        }
        return true;
    }

    // zlib's inflate as libpng calls it: its own check of the window size
    // first, then inflate; the last four bytes consumed are kept, which at
    // the end of the stream are its Adler-32 checksum.
    int Inflate()
    {
        if (!windowChecked_ && z_.avail_in > 0) {
            if ((*z_.next_in >> 4) > 7) return Z_DATA_ERROR;
            windowChecked_ = true;
            cmf_ = *z_.next_in;
        }
        const unsigned char* start = z_.next_in;
        // Until the zlib header is read, zlib stops after it, where ISA-L
        // may take the stream on.
        const int result = inflate(&z_, inHeader_ ? Z_BLOCK : Z_NO_FLUSH);
        const std::size_t n = static_cast<std::size_t>(z_.next_in - start);
        if (n >= 4) {
            std::memcpy(consumed_, z_.next_in - 4, 4);
        } else if (n > 0) {
            std::memmove(consumed_, consumed_ + n, 4 - n);
            std::memcpy(consumed_ + 4 - n, start, n);
        }
        return result;
    }

    bool NeedsInput() const { return fast_ && !fastDone_ ? fast_->NeedsInput() : z_.avail_in == 0; }

    // One of libpng's inflate calls, for `room` bytes at `at`: ISA-L's
    // while it has the stream, else zlib's.
    int Step(unsigned char* at, std::size_t room, std::size_t& produced)
    {
        if (fast_ && !fastDone_) {
            bool damaged = false;
            produced = fast_->Inflate(at, room, damaged);
            if (damaged) return Z_DATA_ERROR;
            if (!fast_->AtHandOver()) return Z_OK;
            if (!HandOver()) return Z_DATA_ERROR;
            // zlib goes on where the same call would have: with the room
            // left, or, when the call filled it, past its last byte for as
            // long as it needs no room.
            std::size_t more = 0;
            int result = ZlibStep(at + produced, room - produced, more);
            produced += more;
            return result == Z_BUF_ERROR ? Z_OK : result;
        }
        const int result = ZlibStep(at, room, produced);
        if (inHeader_ && result == Z_OK && (z_.data_type & 128)) StartFast();
        return result;
    }

    int ZlibStep(unsigned char* at, std::size_t room, std::size_t& produced)
    {
        z_.next_out = at;
        z_.avail_out = static_cast<uInt>(room);
        const int result = Inflate();
        produced = room - z_.avail_out;
        return result;
    }

    // After the zlib header: ISA-L goes on with what is left of the piece,
    // when the stream's window is the largest (ISA-L takes any distance
    // within 32 KiB, zlib only those within the window the header gives).
    void StartFast()
    {
        inHeader_ = false;
        if ((cmf_ >> 4) != 7) return;
        fast_ = std::make_unique<FastInflate>();
        const std::size_t n = z_.avail_in;
        std::memcpy(fast_->PieceRoom(n), z_.next_in, n);
        fast_->TakePiece(n);
        z_.avail_in = 0;
    }

    // zlib takes the stream over at the final block's header: reset, told
    // the window through a dictionary (a header asking for one, the
    // dictionary's checksum and the dictionary), given the bits of the byte
    // begun, and the input from there.
    bool HandOver()
    {
        fastDone_ = true;
        const FastInflate::Point point = fast_->HandOverPoint();
        if (inflateReset(&z_) != Z_OK) return false;
        const uLong id = adler32(adler32(0, Z_NULL, 0), point.window.data(), static_cast<uInt>(point.window.size()));
        unsigned char header[6] = {cmf_, 0x20, 0, 0, 0, 0};
        header[1] = static_cast<unsigned char>(header[1] + (31 - (cmf_ * 256u + header[1]) % 31) % 31);
        PutBe32(header + 2, static_cast<std::uint32_t>(id));
        unsigned char none = 0;
        z_.next_in = header;
        z_.avail_in = sizeof header;
        z_.next_out = &none;
        z_.avail_out = 0;
        if (inflate(&z_, Z_NO_FLUSH) != Z_NEED_DICT) return false;
        if (inflateSetDictionary(&z_, point.window.data(), static_cast<uInt>(point.window.size())) != Z_OK) return false;
        if (point.primeBits > 0 && inflatePrime(&z_, point.primeBits, point.primeValue) != Z_OK) return false;
        handed_ = point.pieces;
        handedPiece_ = 0;
        z_.avail_in = 0;
        if (!handed_.empty()) {
            z_.next_in = const_cast<unsigned char*>(handed_[0].first);
            z_.avail_in = static_cast<uInt>(handed_[0].second);
            handedPiece_ = 1;
        }
        return true;
    }

    // The rows are all written and ISA-L still has the stream: libpng's
    // last call of the rows goes on past the last row's byte with the
    // input it has, then its calls after the rows; both are followed with
    // ISA-L until zlib takes over at the final header or the reading stops
    // short of it. `checked` tells that the calls after the rows are done.
    bool FastEnd(bool& ended, bool& checked, std::size_t& extra)
    {
        std::vector<unsigned char> scratch(64 * 1024);
        bool afterRows = false;
        for (;;) {
            if (afterRows && fast_->NeedsInput() && !LoadPiece()) return false;
            std::size_t n = 0;
            bool damaged = false;
            do {
                n = fast_->Inflate(scratch.data(), scratch.size(), damaged);
                extra += n;
            } while (!damaged && n == scratch.size() && !fast_->AtHandOver());
            if (fast_->AtHandOver()) {
                if (!HandOver()) return false;
                if (!afterRows && extra == 0) {
                    std::size_t none = 0;
                    const int result = ZlibStep(scratch.data(), 0, none);
                    if (result == Z_STREAM_END) ended = true;
                    else if (result != Z_OK && result != Z_BUF_ERROR) return false;
                } else if (afterRows && extra == 0 && z_.avail_in == 0) {
                    checked = true;  // that call used its input up and gave nothing
                }
                return true;
            }
            // Damage: fatal in the last call of the rows, a warning after it.
            if (damaged) {
                if (!afterRows && extra == 0) return false;
                checked = true;
                return true;
            }
            if (afterRows && extra == 0) {
                checked = true;
                return true;
            }
            afterRows = true;
        }
    }

    bool Write(const unsigned char* bytes, std::size_t size)
    {
        while (size > 0) {
            const std::size_t n = std::min(size, kCopyPiece);
            unsigned char* to = out_.Reserve(n);
            if (!to) return false;
            std::memcpy(to, bytes, n);
            out_.Commit(n);
            bytes += n;
            size -= n;
        }
        return true;
    }

    bool ReadExactly(unsigned char* to, std::size_t size)
    {
        while (size > 0) {
            const std::size_t n = file_.Read(to, size);
            if (n == 0) {
                readError_ = file_.ReadError();
                return false;
            }
            to += n;
            size -= n;
        }
        return true;
    }

    ByteInput& file_;
    const Geometry geometry_;
    BlockRing& out_;
    std::string readError_;

    z_stream z_;
    bool zReady_ = false;
    bool windowChecked_ = false;
    bool inHeader_ = true;
    unsigned char cmf_ = 0;
    std::unique_ptr<FastInflate> fast_;
    bool fastDone_ = false;  // zlib has the stream back
    std::vector<std::pair<const unsigned char*, std::size_t>> handed_;
    std::size_t handedPiece_ = 0;
    std::uint32_t idatLeft_ = 0;  // bytes of the IDAT chunk being read not yet read
    std::uint32_t crc_ = 0;       // its checksum so far
    unsigned char piece_[kIdatPiece];
    unsigned char consumed_[4] = {};
};

class InflatingInput : public ByteInput {
public:
    InflatingInput(ByteInput& file, Bytes head, const Geometry& geometry)
        : ring_(std::max(kMinBlock, RowChunkSpace(geometry))),
          transcoder_(file, geometry, ring_),
          thread_([this, head = std::move(head)] { transcoder_.Run(head); })
    {
    }

    ~InflatingInput() override
    {
        ring_.Stop();
        thread_.join();
    }

    InflatingInput(const InflatingInput&) = delete;
    InflatingInput& operator=(const InflatingInput&) = delete;

    std::size_t Read(unsigned char* buffer, std::size_t size) override { return ring_.Read(buffer, size); }
    std::string ReadError() const override { return ring_.ReadError(); }

private:
    BlockRing ring_;
    Transcoder transcoder_;
    std::thread thread_;
};

}  // namespace

PngBytes InflatePngAhead(ByteInput& file)
{
    Bytes head(kHead);
    std::size_t got = 0;
    while (got < kHead) {
        const std::size_t n = file.Read(head.data() + got, kHead - got);
        if (n == 0) break;
        got += n;
    }
    head.resize(got);
    PngBytes bytes;
    Geometry geometry;
    if (InflatableHead(head, geometry)) {
        bytes.input = std::make_unique<InflatingInput>(file, std::move(head), geometry);
        bytes.criticalChunksChecked = true;
    } else {
        bytes.input = std::make_unique<HeadThenRest>(std::move(head), file);
    }
    return bytes;
}
