/*
 * Takes a PNG file apart into chunks, puts it together again, and swaps the zlib stream in its
 * IDAT chunks for another. Parse fills a File, IdatRun finds the pixel data, and Joined and
 * Inflate turn that into filtered rows; Deflate, ReplaceRun and Write lead back to a file. Chunk
 * lengths are not stored, as Write takes them from the data.
 */
#include "png_surgery.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace png_surgery {

namespace {

const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

std::uint32_t Be32(const unsigned char* p)
{
    // Each byte is widened before its shift: as an int, a first byte of 128 or more would overflow
    // at 24.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void AppendBe32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (24 - 8 * i)));
}

}  // namespace

bool Parse(const unsigned char* bytes, std::size_t size, File& file)
{
    file = File();
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    std::size_t at = 8;
    // A chunk takes at least 12 bytes: length, type and checksum, 4 each. A length that reaches
    // past the end stops the loop, and that chunk goes into the tail with the rest.
    while (size - at >= 12) {
        const std::uint32_t length = Be32(bytes + at);
        if (length > size - at - 12) break;
        Chunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(bytes + at + 4), 4);
        chunk.data.assign(bytes + at + 8, bytes + at + 8 + length);
        // The checksum covers the type and the data but not the length field, hence length + 4
        // bytes.
        chunk.crcRight = crc32(0, bytes + at + 4, length + 4) == Be32(bytes + at + 8 + length);
        file.chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    file.tail.assign(bytes + at, bytes + size);
    return true;
}

Bytes Write(const File& file)
{
    Bytes out(kSignature, kSignature + 8);
    for (const Chunk& chunk : file.chunks) {
        AppendBe32(out, static_cast<std::uint32_t>(chunk.data.size()));
        const std::size_t typeAt = out.size();
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        const auto crc = static_cast<std::uint32_t>(crc32(0, &out[typeAt], static_cast<uInt>(out.size() - typeAt)));
        AppendBe32(out, chunk.crcRight ? crc : ~crc);
    }
    out.insert(out.end(), file.tail.begin(), file.tail.end());
    return out;
}

Chunk MakeChunk(const char* type, Bytes data)
{
    Chunk chunk;
    chunk.type.assign(type, 4);
    chunk.data = std::move(data);
    return chunk;
}

Chunk Ihdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, bool interlaced)
{
    Bytes data;
    AppendBe32(data, width);
    AppendBe32(data, height);
    data.push_back(static_cast<unsigned char>(bitDepth));
    data.push_back(static_cast<unsigned char>(colourType));
    data.push_back(0);
    data.push_back(0);
    data.push_back(interlaced ? 1 : 0);
    return MakeChunk("IHDR", std::move(data));
}

// Rounds a row's bits up to whole bytes and adds the filter byte: 33 RGB pixels of 8 bits make 792
// bits, 99 bytes, so 100; 7 grey pixels of 1 bit make 2.
std::size_t RowLength(const Chunk& ihdr)
{
    if (ihdr.type != "IHDR" || ihdr.data.size() != 13 || ihdr.data[12] != 0) return 0;
    const std::size_t width = Be32(ihdr.data.data());
    const int depth = ihdr.data[8];
    int channels = 0;
    switch (ihdr.data[9]) {
    case 0: case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if (width == 0 || width > 1000000 || depth == 0 || depth > 16) return 0;
    return (width * channels * depth + 7) / 8 + 1;
}

// With no IDAT chunk, first is the number of chunks and count is 0.
Run IdatRun(const File& file)
{
    Run run;
    const auto isIdat = [](const Chunk& chunk) { return chunk.type == "IDAT"; };
    const auto first = std::find_if(file.chunks.begin(), file.chunks.end(), isIdat);
    run.first = static_cast<std::size_t>(first - file.chunks.begin());
    run.count = static_cast<std::size_t>(std::find_if_not(first, file.chunks.end(), isIdat) - first);
    return run;
}

Bytes Joined(const File& file, Run run)
{
    Bytes out;
    for (std::size_t i = run.first; i < run.first + run.count; ++i)
        out.insert(out.end(), file.chunks[i].data.begin(), file.chunks[i].data.end());
    return out;
}

void ReplaceRun(File& file, Run run, const Bytes& stream, const std::vector<std::size_t>& sizes)
{
    std::vector<Chunk> idats;
    std::size_t at = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Sizes 3, 0, 5 on a 10-byte stream give pieces of 3, 0 and 7: min keeps the earlier
        // pieces inside the stream, and the last one's own size is not used.
        const std::size_t n = i + 1 == sizes.size() ? stream.size() - at : std::min(sizes[i], stream.size() - at);
        idats.push_back(MakeChunk("IDAT", Bytes(stream.begin() + at, stream.begin() + at + n)));
        at += n;
    }
    if (sizes.empty()) idats.push_back(MakeChunk("IDAT", stream));
    const auto from = file.chunks.begin() + static_cast<std::ptrdiff_t>(run.first);
    file.chunks.erase(from, from + static_cast<std::ptrdiff_t>(run.count));
    // The erase made from invalid, so the position is worked out anew.
    file.chunks.insert(file.chunks.begin() + static_cast<std::ptrdiff_t>(run.first), idats.begin(), idats.end());
}

// A size of 0 would never move at forward. 10 bytes at size 7 give chunks of 7 and 3; an empty
// stream still gives one empty chunk.
std::vector<Chunk> IdatChunks(const Bytes& stream, std::size_t size)
{
    std::vector<Chunk> chunks;
    for (std::size_t at = 0; at < stream.size(); at += size) {
        const std::size_t n = std::min(size, stream.size() - at);
        chunks.push_back(MakeChunk("IDAT", Bytes(stream.begin() + at, stream.begin() + at + n)));
    }
    if (chunks.empty()) chunks.push_back(MakeChunk("IDAT"));
    return chunks;
}

Inflated Inflate(const Bytes& stream)
{
    Inflated out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    unsigned char buffer[16384];
    int result = Z_OK;
    // A stream cut short ends the loop too: with no input left, inflate can make no progress and
    // returns Z_BUF_ERROR. Output is appended before the result is tested, so what came before an
    // error is kept.
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.data.insert(out.data.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        // More than any picture of the fuzzer's size limit holds.
        if (out.data.size() > (16u << 20)) break;
    }
    out.ended = result == Z_STREAM_END;
    out.used = stream.size() - z.avail_in;
    inflateEnd(&z);
    return out;
}

Bytes Deflate(const Bytes& data, int level, int windowBits, int memLevel, int strategy, bool fullFlushFirst)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK) return Bytes();
    // deflateBound leaves out the flush's few bytes.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The flush takes in the whole input, so Z_FINISH has only an empty final block and the
    // checksum left to write.
    if (fullFlushFirst) deflate(&z, Z_FULL_FLUSH);
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace png_surgery
