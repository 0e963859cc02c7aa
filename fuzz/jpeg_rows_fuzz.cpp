// The JPEG row reader against the converter's load through the toolkit's
// JPEG reader on arbitrary bytes: any difference in success, message, size
// or pixels stops the fuzzer.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "row_decoder.h"
#include "rows_vs_toolkit.h"

namespace {

// Small enough that every input decodes in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Only files the converter hands to the JPEG row reader: those with
    // this start.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return 0;
    StartToolkitOnce();
    const RowsVersusToolkit result = CompareRowsWithToolkit(data, size, OpenJpegRows, kMaxPixels);
    Require(result.difference.empty(), result.difference.c_str());
    return 0;
}
