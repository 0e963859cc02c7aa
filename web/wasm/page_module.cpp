// The engine's entry points for the web page, as plain C functions over the
// module's memory: the page writes a decoded picture's RGBA pixels in once,
// then sets the options, converts and reads the text and the preview
// document out, as often as the options change. The steps are the
// converter's for a picture read whole (the column count that fits a
// length, the size limit, the preparation, the run, the finished text), so
// the page's text is the converter's.
//
// Built for wasm32-wasi without exceptions: a failed allocation ends the
// module, and the page reports it as lack of memory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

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

// The picture the page handed in last: RGBA pixels in the module's memory,
// read a row at a time, so the picture is never held twice.
unsigned char* pixels = nullptr;
int pixelsWidth = 0, pixelsHeight = 0;
bool pixelsAlpha = false;
int redAt = 0, blueAt = 2;  // where red and blue stand in a pixel's four bytes

CliOptions options;   // the options of the next run
// The last run's results, as UTF-8, until the next run.
std::string text, preview, error;
int status = kOk;
int columns = 0, rows = 0;

/// The RGBA pixels' rows as the converter's readers give them: RGB and,
/// for a picture whose format has one, its alpha plane. A row stays as long
/// as the run may use it (PictureRows::kRowsHeld rows).
class RgbaRows : public PictureRows {
public:
    RgbaRows()
    {
        width_ = pixelsWidth;
        height_ = pixelsHeight;
        hasAlpha_ = pixelsAlpha;
        rgb_.resize(static_cast<std::size_t>(kSlots) * width_ * 3);
        if (hasAlpha_) alpha_.resize(static_cast<std::size_t>(kSlots) * width_);
    }

    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override
    {
        const std::size_t slot = static_cast<std::size_t>(y % kSlots);
        const unsigned char* from = pixels + static_cast<std::size_t>(y) * width_ * 4;
        unsigned char* out = rgb_.data() + slot * width_ * 3;
        for (int x = 0; x < width_; ++x, from += 4, out += 3) {
            out[0] = from[redAt];
            out[1] = from[1];
            out[2] = from[blueAt];
        }
        rgb = rgb_.data() + slot * width_ * 3;
        alpha = nullptr;
        if (hasAlpha_) {
            unsigned char* a = alpha_.data() + slot * width_;
            from = pixels + static_cast<std::size_t>(y) * width_ * 4 + 3;
            for (int x = 0; x < width_; ++x, from += 4) a[x] = *from;
            alpha = a;
        }
    }

private:
    static constexpr int kSlots = kRowsHeld + 1;
    std::vector<unsigned char> rgb_, alpha_;
};

}  // namespace

/// Room for a picture of `width` x `height` pixels of four bytes, in place of the
/// last one; the page writes the pixels there and calls
/// murgle_take_picture. Null when too large.
MURGLE_EXPORT(murgle_picture_buffer) unsigned char* PictureBuffer(int width, int height)
{
    std::free(pixels);
    pixels = nullptr;
    pixelsWidth = pixelsHeight = 0;
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    if (width > 0 && height > 0 && bytes < (1ull << 31)) pixels = static_cast<unsigned char*>(std::malloc(bytes));
    return pixels;
}

/// Takes the pixels in the picture buffer as the picture to convert, RGBA,
/// or BGRA when `blueFirst` (the order a browser's decoded frames often
/// hold); `withAlpha` keeps their alpha (a picture whose format has one),
/// as the converter's readers do.
MURGLE_EXPORT(murgle_take_picture) void TakePicture(int width, int height, int withAlpha, int blueFirst)
{
    redAt = blueFirst ? 2 : 0;
    blueAt = blueFirst ? 0 : 2;
    pixelsWidth = width;
    pixelsHeight = height;
    pixelsAlpha = withAlpha != 0;
}

/// The options of the next run, already checked by the page as the
/// converter checks them; -1 leaves a value at the converter's default.
/// `tone`: 0 colours, 1 a fixed `threshold`, 2 Otsu's, 3 dithered. `fill`
/// is the fill character's code point, `tint` the run's mark threshold,
/// `split` -1 for none, `lengthUnit` 0 code points, 1 UTF-16 units, 2
/// clusters (as the converter's option table sets them).
MURGLE_EXPORT(murgle_set_options)
void SetOptions(int columnCount, int rowLimit, int tone, int threshold, int invert, int fill, int tint,
                int widthSlider, int heightSlider, int border, int blur, int speed, int block, int split,
                int plainLineBreaks, int maxLength, int lengthUnit)
{
    options = CliOptions();
    auto given = [](int value, auto& field) {
        if (value >= 0) field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    given(columnCount, options.prepare.columns);
    given(rowLimit, options.prepare.rows);
    given(tone, options.prepare.tone);
    given(threshold, options.prepare.threshold);
    given(invert, options.prepare.invert);
    given(fill, options.fillChar);
    given(tint, options.tintThreshold);
    given(widthSlider, options.run.widthSlider);
    given(heightSlider, options.run.heightSlider);
    given(border, options.run.prepare.border);
    given(blur, options.run.prepare.blur);
    given(speed, options.speed);
    given(block, options.block);
    options.split = split >= 0;
    given(split, options.splitSize);
    given(plainLineBreaks, options.plainLineBreaks);
    given(maxLength, options.maxLength);
    given(lengthUnit, options.lengthUnit);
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
    RgbaRows given;
    // A length to fit is probed on the whole picture, as the converter does.
    Picture all;
    if (run.maxLength > 0) {
        all = ReadAllRows(given);
        LengthLimit limit(run);
        status = FitColumnsToLength(all, run, limit, error);
        if (status != kOk) return status;
    }
    WholePictureRows whole(all);
    PictureRows& loaded = run.maxLength > 0 ? static_cast<PictureRows&>(whole) : given;
    error = PreparedSizeError(loaded.Width(), loaded.Height(), run);
    if (!error.empty()) return status = kUsage;
    WholePictureRows prepared(run.prepare.IsIdentity() ? Picture()
                                                       : PreparePicture(loaded, run.prepare, run.run));
    PictureRows& picture = run.prepare.IsIdentity() ? loaded : prepared;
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
