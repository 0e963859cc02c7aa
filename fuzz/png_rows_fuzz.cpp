// The PNG row reader against the converter's load through the toolkit's PNG
// reader, on arbitrary bytes: any difference in success, reason or pixels
// stops the fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/mstream.h>

#include "extra_formats.h"
#include "fuzz_support.h"
#include "image_size.h"
#include "row_decoder.h"
#include "rows_vs_toolkit.h"

namespace {

// Small enough that every input decodes in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

std::uint64_t Be32(const std::uint8_t* p)
{
    return std::uint64_t(p[0]) << 24 | std::uint64_t(p[1]) << 16 | std::uint64_t(p[2]) << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Only files the converter hands to the toolkit's PNG reader: those with
    // this start that no reader of its own claims first. It refuses a
    // picture that declares too many pixels before any reader sees it.
    if (size < 4 || std::memcmp(data, "\x89PNG", 4) != 0) return 0;
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 && Be32(data + 16) * Be32(data + 20) > kMaxPixels)
        return 0;
    StartToolkitOnce();
    wxMemoryInputStream stream(data, size);
    ByteReader file(stream);
    if (SniffExtraFormat(file) != ExtraFormat::None) return 0;
    const RowsVersusToolkit result = CompareRowsWithToolkit(data, size, OpenPngRows, kMaxPixels);
    if (!result.difference.empty()) {
        std::fprintf(stderr, "the PNG row reader differs from the toolkit's: %s\n", result.difference.c_str());
        std::abort();
    }
    return 0;
}
