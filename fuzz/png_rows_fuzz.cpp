// The PNG row reader against the converter's load through the toolkit's PNG
// reader, on arbitrary bytes: any difference in success, reason or pixels
// stops the fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <wx/mstream.h>
#include <zlib.h>

#include "byte_reader.h"
#include "formats/format_table.h"
#include "fuzz_support.h"
#include "png_stream_mutator.h"
#include "row_decoder.h"
#include "rows_vs_toolkit.h"

namespace {

// Small enough that every input decodes in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

std::uint64_t Be32(const std::uint8_t* p)
{
    return std::uint64_t(p[0]) << 24 | std::uint64_t(p[1]) << 16 | std::uint64_t(p[2]) << 8 | p[3];
}

// Mutated chunks mostly fail their checksums at once; with the checksums
// made right again the mutations reach libpng's reading of the chunks.
bool FixChecksums(std::vector<std::uint8_t>& file)
{
    bool changed = false;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint64_t length = Be32(&file[at]);
        if (length > file.size() - at - 12) break;
        const auto crc = static_cast<std::uint32_t>(crc32(0, &file[at + 4], static_cast<uInt>(length + 4)));
        std::uint8_t* stored = &file[at + 8 + length];
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            changed = changed || stored[i] != byte;
            stored[i] = byte;
        }
        at += 12 + length;
    }
    return changed;
}

void RequireSame(const std::uint8_t* data, std::size_t size)
{
    const RowsVersusToolkit result = CompareRowsWithToolkit(data, size, OpenPngRows, kMaxPixels);
    if (!result.difference.empty()) {
        std::fprintf(stderr, "the PNG row reader differs from the toolkit's: %s\n", result.difference.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Half the mutations work on the pixel data's zlib stream and its IDAT
// chunks, the rest on bytes.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    if (seed % 2 == 0) {
        if (const std::size_t mutated = MutatePngStream(data, size, maxSize, seed / 2)) return mutated;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Only files the converter hands to the toolkit's PNG reader: those with
    // this start that no reader of its own claims first.
    if (size < 4 || std::memcmp(data, "\x89PNG", 4) != 0) return 0;
    StartToolkitOnce();
    wxMemoryInputStream stream(data, size);
    ByteReader file(stream);
    if (RecogniseFormat(file, ReadBy::Module)) return 0;
    RequireSame(data, size);
    std::vector<std::uint8_t> fixed(data, data + size);
    if (FixChecksums(fixed)) RequireSame(fixed.data(), fixed.size());
    return 0;
}
