// The engine's entry points for the web page, as plain C functions over the
// module's memory: the page copies a decoded picture in, asks for a result
// and reads it out. Built for wasm32-wasi without exceptions, so nothing
// here may throw; a failed allocation ends the module and the page reports
// it as lack of memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "black_white.h"
#include "picture.h"
#include "picture_rows.h"
#include "prepared_source.h"

#define MURGLE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// The picture the page handed in last, RGBA as a canvas holds it.
Picture given;
// The last result, until the page asks for the next one.
Picture result;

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

/// Takes the RGBA pixels at `rgba` as the picture to work on; `withAlpha`
/// keeps its alpha plane (a picture whose format has one).
MURGLE_EXPORT(murgle_take_picture) void TakePicture(const unsigned char* rgba, int width, int height, int withAlpha)
{
    given = Picture(width, height);
    if (withAlpha) given.alpha.resize(given.Pixels());
    for (std::size_t i = 0; i < given.Pixels(); ++i) {
        std::memcpy(&given.rgb[i * 3], &rgba[i * 4], 3);
        if (withAlpha) given.alpha[i] = rgba[i * 4 + 3];
    }
}

/// The picture as the run walks it: border, blur, every pixel that is not
/// fully opaque made white, then black and white or inverted as asked
/// (`tone`: 0 colours, 1 a fixed threshold, 2 Otsu's, 3 dithered). Returns
/// its RGB bytes; murgle_result_width and _height give its size.
MURGLE_EXPORT(murgle_shown_picture)
const unsigned char* ShownPicture(int border, int blur, int tone, int threshold, int invert)
{
    WholePictureRows rows(given);
    PrepareOptions prepare;
    prepare.border = border != 0;
    prepare.blur = blur != 0;
    PreparedSource source(rows, prepare);
    Picture walked(source.Width(), source.Height(), 255);
    std::vector<unsigned char> scratch(static_cast<std::size_t>(source.Width()) * 3);
    for (int y = 0; y < source.Height(); ++y) {
        const PreparedRow row = source.Row(y, scratch.data());
        if (row.rgb) std::memcpy(walked.Row(y) + row.offset * 3, row.rgb, static_cast<std::size_t>(row.pixels) * 3);
    }
    PreparationOptions options;
    options.tone = static_cast<ToneMode>(tone);
    options.threshold = threshold;
    options.invert = invert != 0;
    result = options.tone == ToneMode::Colour && !options.invert ? std::move(walked) : ToneMapped(walked, options);
    return result.rgb.data();
}

MURGLE_EXPORT(murgle_result_width) int ResultWidth() { return result.width; }
MURGLE_EXPORT(murgle_result_height) int ResultHeight() { return result.height; }

// The C++ library for this target has no exception support. The engine
// throws only for a damaged file read by rows, which the page never hands
// it (it decodes whole pictures first), so a throw stops the module: the
// page sees a trap and says the run failed.
extern "C" void* __cxa_allocate_exception(std::size_t) { std::abort(); }
extern "C" void __cxa_throw(void*, void*, void (*)(void*)) { std::abort(); }
