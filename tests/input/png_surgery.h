// PNG files taken apart into chunks and put back together, with their
// pixel data as one zlib stream that can be inflated, deflated again and
// split into IDAT chunks of any size. Shared by the PNG stream sweep and the
// PNG fuzz target's mutator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png_surgery {

using Bytes = std::vector<unsigned char>;

struct Chunk {
    std::string type;     ///< four letters
    Bytes data;
    bool crcRight = true;  ///< false: written with its checksum turned over
};

struct File {
    std::vector<Chunk> chunks;
    Bytes tail;  ///< whatever follows the last whole chunk
};

/// The chunks of `bytes` after the PNG signature, as far as they are whole;
/// false when the signature is not there.
bool Parse(const unsigned char* bytes, std::size_t size, File& file);

/// The signature, the chunks with their checksums (right unless marked
/// otherwise) and the tail.
Bytes Write(const File& file);

Chunk MakeChunk(const char* type, Bytes data = Bytes());

/// A picture's header chunk; `interlaced` gives Adam7.
Chunk Ihdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, bool interlaced = false);

/// Bytes libpng reads per row (with the filter byte) for `ihdr`; 0 when the
/// header is not one it reads row by row in one pass.
std::size_t RowLength(const Chunk& ihdr);

/// The first run of consecutive IDAT chunks: [first, first + count).
struct Run {
    std::size_t first = 0, count = 0;
};
Run IdatRun(const File& file);

/// The data of the chunks of `run`, one after the other.
Bytes Joined(const File& file, Run run);

/// `run` replaced by IDAT chunks holding `stream`, cut into pieces of the
/// sizes given (the last piece takes whatever is left; sizes may be 0).
void ReplaceRun(File& file, Run run, const Bytes& stream, const std::vector<std::size_t>& sizes);

/// IDAT chunks holding `stream` in pieces of `size` bytes (at least 1).
std::vector<Chunk> IdatChunks(const Bytes& stream, std::size_t size);

struct Inflated {
    Bytes data;              ///< what inflated before the stream ended or broke
    std::size_t used = 0;    ///< stream bytes consumed
    bool ended = false;      ///< the stream's end was reached, checksum right
};
Inflated Inflate(const Bytes& stream);

/// `data` as a zlib stream made with these deflate settings; with
/// `fullFlushFirst`, the stream holds a full flush (an empty stored block
/// after which nothing refers back) before its final block.
Bytes Deflate(const Bytes& data, int level, int windowBits = 15, int memLevel = 8, int strategy = 0,
              bool fullFlushFirst = false);

}  // namespace png_surgery
