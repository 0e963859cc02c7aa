// The JPEG row reader against the toolkit's JPEG reader on arbitrary bytes:
// any difference in success, message, size or pixels stops the fuzzer.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "row_decoder.h"
#include "row_decoder_check.h"

namespace {

// Small enough that every input decodes in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartToolkitOnce();
    MemoryByteInput input(data, size);
    const DecodedPicture rows = DecodeByRows(OpenJpegRows, input, kMaxPixels);
    if (!rows.ok && rows.error.empty()) return 0;  // larger than the fuzzer waits for
    const DecodedPicture toolkit = DecodeWithToolkit(data, size, wxBITMAP_TYPE_JPEG);
    const std::string difference = CompareWithToolkit(toolkit, rows);
    Require(difference.empty(), difference.c_str());
    return 0;
}
