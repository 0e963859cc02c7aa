// Opening what the user names as input: a file, "-" for standard input, or
// anything else readable (a pipe, a process substitution, /dev/stdin), and
// the messages that name it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "input_error.h"


/// How a picture whose file records its orientation (a photograph's Exif
/// tag, a HEIF or AVIF file's rotation and mirroring, a JPEG XL header's
/// orientation) is handed on.
enum class Orientation { Upright, AsStored };

/// Images of more pixels than this are refused unless asked otherwise.
constexpr std::uint64_t kDefaultMaxPixels = 200000000;

struct InputFile {
    int fd = -1;                       ///< a regular file, open at its start; the caller closes it
    std::vector<unsigned char> bytes;  ///< else the input read whole
    InputError error;                  ///< why it cannot be read; then neither is set

    bool IsOk() const { return !error; }
    bool Whole() const { return fd < 0; }
};

/// Opens `path` ("-": standard input; a path is the file name's own bytes). Input that cannot seek (standard
/// input, a pipe, a device) is read whole, as format detection must look
/// at it more than once.
InputFile OpenInputFile(const std::string& path);

/// Reads a stream whole.
InputFile ReadWholeInput(std::FILE* stream);

class ByteReader;

/// The error for a file whose header declares more than `maxPixels`
/// pixels (or more than this program can load), read before decoding; none
/// when it declares fewer or its size cannot be read from the header.
InputError DeclaredSizeError(ByteReader& file, std::uint64_t maxPixels);

/// How messages name the input: the path, or "standard input".
std::string InputDisplayName(const std::string& path);
