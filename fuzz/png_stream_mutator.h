// Mutations of a PNG file's pixel data as a zlib stream rather than as
// bytes: the rows, the stream's ends and its checksum, and the IDAT chunks
// it is cut into. Byte-level mutations almost never get past the chunk and
// stream checksums into the places where libpng's reading of the stream
// turns fatal or stays lenient; these go there directly.
#pragma once

#include <cstddef>
#include <cstdint>

/// Mutates the PNG file in `data` (of `size` bytes, room for `maxSize`) and
/// returns its new size, or 0 when the file has no IDAT data to work on or
/// the result would not fit, leaving `data` as it was.
std::size_t MutatePngStream(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed);
