// The converter's whole path on arbitrary file bytes: the same loader as
// murgleimg-cli, then a run with options taken from the last bytes of the
// input (image decoders ignore what follows the picture), then the text and
// preview document as the converter writes them.
#include <cstdint>

#include <wx/image.h>

#include "cli_host.h"
#include "conversion_run.h"
#include "fuzz_support.h"
#include "image_input.h"
#include "picture_image.h"
#include "preview_document.h"
#include "shown_image.h"
#include "utf8_text.h"

namespace {

// Small enough that every input converts in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

const char32_t kFills[] = {U'.', U'\u00A0', U'-', U','};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartToolkitOnce();
    const LoadedImage loaded = LoadImageData(data, size, kMaxPixels);
    if (!loaded.image.IsOk()) return 0;

    const std::size_t tail = size < 4 ? 0 : size - 4;
    const ByteOptions o(data + tail, size - tail);
    CliOptions options;
    options.fillChar = kFills[o.Byte(0) & 3];
    options.tintThreshold = 20 + o.Byte(1) % 11;
    options.run.prepare.border = !o.Bit(0, 2);
    options.run.prepare.blur = o.Bit(0, 3);
    options.run.widthSlider = 90 + o.Byte(2) % 91;
    options.run.heightSlider = 90 + o.Byte(3) % 91;
    options.speed = !o.Bit(0, 4);
    options.block = o.Bit(0, 5);
    options.split = o.Bit(0, 6);
    options.splitSize = o.Byte(1) * 16;

    ConversionSettings settings;
    settings.fillChar = options.fillChar;
    settings.tintThreshold = options.tintThreshold;
    CliHost host(options, false);
    const wxImage shown = AsShownInWindow(loaded.image);
    ImageRows rows(shown);
    RunConversion(rows, options.run, settings, host);
    const std::string text = ToUtf8(settings.text);
    const std::string document = BuildPreviewDocument(settings.text, settings.previewFontSize);
    Require(document.size() > text.size(), "the preview document holds the text");
    return 0;
}
