// The engine's entry points for the web page, as plain C functions over the
// module's memory: the page copies a decoded picture in, sets the options,
// converts, and reads the text and the preview document out. The steps are
// the converter's for a picture read whole (the column count that fits a
// length, the size limit, the preparation, the run, the finished text), so
// the page's text is the converter's.
//
// Built for wasm32-wasi without exceptions: a failed allocation ends the
// module, and the page reports it as lack of memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_host.h"
#include "conversion_run.h"
#include "exit_status.h"
#include "picture.h"
#include "picture_rows.h"
#include "picture_to_convert.h"
#include "prepare_picture.h"
#include "preview_document.h"
#include "utf8_text.h"

#define MURGLE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

Picture given;        // the picture the page handed in last
CliOptions options;   // the options of the next run
// The last run's results, as UTF-8, until the next run.
std::string text, preview, error;
int status = kOk;
int columns = 0, rows = 0;

}  // namespace

/// Room for a picture of `width` x `height` RGBA pixels; the page writes the
/// pixels there and calls murgle_take_picture. Null when too large.
MURGLE_EXPORT(murgle_picture_buffer) unsigned char* PictureBuffer(int width, int height)
{
    static unsigned char* buffer = nullptr;
    std::free(buffer);
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    buffer = width > 0 && height > 0 && bytes < (1ull << 31) ? static_cast<unsigned char*>(std::malloc(bytes))
                                                            : nullptr;
    return buffer;
}

/// Takes the RGBA pixels at `rgba` as the picture to convert; `withAlpha`
/// keeps its alpha plane (a picture whose format has one), as the
/// converter's readers do.
MURGLE_EXPORT(murgle_take_picture) void TakePicture(const unsigned char* rgba, int width, int height, int withAlpha)
{
    given = Picture(width, height);
    if (withAlpha) given.alpha.resize(given.Pixels());
    for (std::size_t i = 0; i < given.Pixels(); ++i) {
        std::memcpy(&given.rgb[i * 3], &rgba[i * 4], 3);
        if (withAlpha) given.alpha[i] = rgba[i * 4 + 3];
    }
    // The picture's memory is the module's: the page's copy is not needed.
    PictureBuffer(0, 0);
}

/// The options of the next run, already checked by the page as the
/// converter checks them. `tone`: 0 colours, 1 a fixed `threshold`, 2
/// Otsu's, 3 dithered. `fill` is the fill character's code point, `tint`
/// the run's mark threshold, `split` -1 for none, `lengthUnit` 0 code
/// points, 1 UTF-16 units, 2 clusters.
MURGLE_EXPORT(murgle_set_options)
void SetOptions(int columnCount, int rowLimit, int tone, int threshold, int invert, int fill, int tint,
                int widthSlider, int heightSlider, int border, int blur, int speed, int block, int split,
                int plainLineBreaks, int maxLength, int lengthUnit)
{
    options = CliOptions();
    options.prepare.columns = columnCount;
    options.prepare.rows = rowLimit;
    options.prepare.tone = static_cast<ToneMode>(tone);
    options.prepare.threshold = threshold;
    options.prepare.invert = invert != 0;
    options.fillChar = static_cast<char32_t>(fill);
    options.tintThreshold = tint;
    options.run.widthSlider = widthSlider;
    options.run.heightSlider = heightSlider;
    options.run.prepare.border = border != 0;
    options.run.prepare.blur = blur != 0;
    options.speed = speed != 0;
    options.block = block != 0;
    options.split = split >= 0;
    if (split >= 0) options.splitSize = split;
    options.plainLineBreaks = plainLineBreaks != 0;
    options.maxLength = maxLength;
    options.lengthUnit = static_cast<LengthUnit>(lengthUnit);
}

/// The most pixels the prepared picture may have (the converter's
/// --max-pixels), set apart since it needs 53 bits.
MURGLE_EXPORT(murgle_set_max_pixels) void SetMaxPixels(double most)
{
    options.maxPixels = static_cast<std::uint64_t>(most);
}

/// Converts the picture with the options; returns the converter's exit
/// status for it (0, or 2 when the options give it no text, 3 after a split
/// error, whose text is still made).
MURGLE_EXPORT(murgle_convert) int Convert()
{
    text.clear();
    preview.clear();
    error.clear();
    CliOptions run = options;
    status = kOk;
    if (run.maxLength > 0) {
        LengthLimit limit(run);
        status = FitColumnsToLength(given, run, limit, error);
        if (status != kOk) return status;
    }
    error = PreparedSizeError(given.width, given.height, run);
    if (!error.empty()) return status = kUsage;
    WholePictureRows loaded(given);
    WholePictureRows prepared(run.prepare.IsIdentity() ? Picture()
                                                       : PreparePicture(loaded, run.prepare, run.run));
    PictureRows& picture = run.prepare.IsIdentity() ? static_cast<PictureRows&>(loaded) : prepared;
    ConversionSettings settings;
    settings.fillChar = run.fillChar;
    settings.tintThreshold = run.tintThreshold;
    CliHost host(run, false);
    RunConversion(picture, run.run, settings, host);
    columns = picture.Width();
    rows = picture.Height();
    text = ToUtf8(FinishedText(settings.text, run));
    preview = BuildPreviewDocument(settings.text, settings.previewFontSize, nullptr);
    if (!host.SplitErrorText().empty()) {
        status = kSplitError;
        error = host.SplitErrorText();
    }
    return status;
}

MURGLE_EXPORT(murgle_text) const char* Text() { return text.data(); }
MURGLE_EXPORT(murgle_text_size) std::size_t TextSize() { return text.size(); }
MURGLE_EXPORT(murgle_preview) const char* Preview() { return preview.data(); }
MURGLE_EXPORT(murgle_preview_size) std::size_t PreviewSize() { return preview.size(); }
MURGLE_EXPORT(murgle_error) const char* Error() { return error.data(); }
MURGLE_EXPORT(murgle_error_size) std::size_t ErrorSize() { return error.size(); }

// The C++ library for this target has no exception support. The engine
// throws only for a damaged file read by rows, which the page never hands
// it (it decodes whole pictures first), so a throw stops the module: the
// page sees a trap and says the run failed.
extern "C" void* __cxa_allocate_exception(std::size_t) { std::abort(); }
extern "C" void __cxa_throw(void*, void*, void (*)(void*)) { std::abort(); }
