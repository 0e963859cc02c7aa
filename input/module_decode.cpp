#include "module_decode.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "formats/format_table.h"
#include "input_file.h"
#include "picture_module.h"
#include "picture_module_support.h"
#include "program_module.h"
#include "sandboxed_decode.h"

namespace {

// Formats are named by their place in the table of formats.
constexpr std::size_t kMostFormats = 64;

bool IsModuleFormat(std::size_t index)
{
    return index < PictureFormats().size() && index < kMostFormats && PictureFormats()[index]->readBy == ReadBy::Module;
}

// Each module's function once it is open, read without a lock (a child
// forked from a process with threads must not wait on one).
std::atomic<MurgleDecodePictureFn> openedDecoders[kMostFormats];

// The module's decoding function (the format's own, for one built into the
// program), or why it cannot be had. The warm-up, when it has one, is run
// once; where no thread may stay, it is waited for to leave none.
MurgleDecodePictureFn OpenModule(std::size_t index, std::string& why, bool threadFree)
{
    const PictureFormat& format = *PictureFormats()[index];
    const auto decode = format.decode ? format.decode
                                      : reinterpret_cast<MurgleDecodePictureFn>(OpenProgramModule(
                                            format.module, MURGLE_DECODE_PICTURE_SYMBOL, format.name,
                                            format.packages, why));
    if (decode) openedDecoders[index].store(decode);
    static std::once_flag warmed[kMostFormats];
    if (decode)
        std::call_once(warmed[index], [&] {
            std::string none;
            const auto warmUp = format.decode ? format.warmUp
                                              : reinterpret_cast<MurgleWarmUpFn>(OpenProgramModule(
                                                    format.module, MURGLE_WARM_UP_SYMBOL, format.name,
                                                    format.packages, none));
            if (warmUp) warmUp();
            // The SVG module's warm-up has Pango read the fonts in a
            // thread of its own, which ends when done.
            if (threadFree) WaitForOneThread();
        });
    return decode;
}

// What the decoder's process is asked for.
struct ModuleJob {
    std::size_t format;  ///< its place in the table of formats
    std::uint64_t maxPixels;
    int keepStoredOrientation;
    std::uint32_t width, height;
    std::uint64_t renderBudget;
};

std::string OpenModuleForJob(const std::string& params, bool threadFree)
{
    ModuleJob job;
    if (!FromJobParams(params, job) || !IsModuleFormat(job.format)) return "the decoder was asked for nothing";
    std::string why;
    if (!OpenModule(job.format, why, threadFree)) return why;
    return std::string();
}

// In the decoder's process: the module, opened before, decodes, and its
// result goes back as it gave it.
void DecodeInModule(const std::string& params, const unsigned char* bytes, std::size_t size, ResultWriter& out)
{
    ModuleJob job;
    if (!FromJobParams(params, job) || !IsModuleFormat(job.format)) return;
    const MurgleDecodePictureFn decode = openedDecoders[job.format].load();
    if (!decode) return;
    const MurglePictureRequest request = {bytes, size, job.maxPixels, job.keepStoredOrientation,
                                               job.width, job.height, job.renderBudget};
    MurglePicture decoded = {};
    const std::uint64_t got = static_cast<std::uint64_t>(decode(&request, &decoded));
    const bool pixels = got == kMurglePictureOk && decoded.rgba;
    // A picture its decoder refused may have left it in any state.
    if (got != kMurglePictureOk && got != kMurglePictureOwnSize) out.Failed();
    out.Number(got) && out.Number(decoded.width) && out.Number(decoded.height) && out.Number(decoded.hasAlpha) &&
        out.Bytes(decoded.message, sizeof decoded.message) &&
        (!pixels || out.Bytes(decoded.rgba, static_cast<std::size_t>(decoded.width) * decoded.height * 4));
}

const DecoderJob kModuleJob = {OpenModuleForJob, DecodeInModule};

// Takes the module's RGBA buffer apart into colour and opacity planes;
// opacity only when the picture has any.
bool ToPicture(const MurglePicture& decoded, Picture& picture)
{
    try {
        picture = Picture(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
        if (decoded.hasAlpha) picture.alpha.resize(picture.Pixels());
    } catch (const std::bad_alloc&) {
        picture = Picture();
        return false;
    }
    const unsigned char* from = decoded.rgba;
    unsigned char* rgb = picture.rgb.data();
    for (std::size_t i = 0, count = picture.Pixels(); i < count; ++i, from += 4) {
        std::memcpy(rgb + i * 3, from, 3);
        if (decoded.hasAlpha) picture.alpha[i] = from[3];
    }
    return true;
}

// Runs the module's decoding in a process of its own (see
// sandboxed_decode.h) and takes its result back as the module gave it.
// Returns the module's status, or -1 with `failure` saying why there is none.
int DecodeInOwnProcess(const ModuleJob& job, const MurglePictureRequest& request, const char* decoder,
                       MurglePicture& picture, std::string& failure)
{
    std::uint64_t status = kMurglePictureFailed;
    bool noMemory = false;
    failure = DecodeInChild(
        decoder, kModuleJob, JobParams(job), request.bytes, request.size,
        [&](ResultReader& in) {
            std::uint64_t width, height, alpha;
            if (!in.Number(status) || !in.Number(width) || !in.Number(height) || !in.Number(alpha) ||
                !in.Bytes(picture.message, sizeof picture.message))
                return false;
            picture.message[sizeof picture.message - 1] = '\0';
            if (status > kMurglePictureOwnSize || width > 0xFFFFFFFFu || height > 0xFFFFFFFFu) return false;
            picture.width = static_cast<std::uint32_t>(width);
            picture.height = static_cast<std::uint32_t>(height);
            picture.hasAlpha = alpha != 0;
            if (status != kMurglePictureOk) return true;
            // The child is not trusted with the size either.
            if (width == 0 || height == 0 || width * height > request.maxPixels) return false;
            const std::size_t bytes = static_cast<std::size_t>(width * height * 4);
            picture.rgba = static_cast<unsigned char*>(std::malloc(bytes));
            if (!picture.rgba) {
                noMemory = true;
                return false;
            }
            return in.Bytes(picture.rgba, bytes);
        });
    if (noMemory) failure = picture_module::kNoMemory;
    if (!failure.empty()) return -1;
    // Short of memory inside its limit, the decoder ran into the limit.
    if (status == kMurglePictureFailed && SaysOutOfMemory(picture.message)) failure = OverMemoryMessage(decoder);
    return failure.empty() ? static_cast<int>(status) : -1;
}

}  // namespace

ModulePicture DecodeModulePicture(const PictureFormat& format, const unsigned char* bytes, std::size_t size,
                                  std::uint64_t maxPixels, bool upright, std::uint32_t width, std::uint32_t height,
                                  const DrawingSize& sizeFor)
{
    ModulePicture result;
    const std::uint64_t limit = std::min(maxPixels, kToolkitMaxPixels);
    MurglePictureRequest request = {bytes, size, limit, upright ? 0 : 1, width, height, sizeFor ? kDrawingRenderBudget : 0};
    // The job goes to the decoder's process as its bytes: padding too, so
    // all of it is set.
    ModuleJob job;
    std::memset(&job, 0, sizeof job);
    job.format = FormatIndex(format);
    job.maxPixels = limit;
    job.keepStoredOrientation = upright ? 0 : 1;
    job.width = width;
    job.height = height;
    job.renderBudget = request.renderBudget;
    MurglePicture picture = {};
    std::string failure;
    int status = DecodeInOwnProcess(job, request, format.decoder, picture, failure);
    if (status == kMurglePictureOwnSize) {
        // Too large to render at its own size, the drawing is rendered
        // straight at the size it is wanted at.
        sizeFor(picture.width, picture.height);
        request.width = job.width = picture.width;
        request.height = job.height = picture.height;
        request.renderBudget = job.renderBudget = 0;
        std::free(picture.rgba);
        picture = {};
        status = request.width > 0 && request.height > 0
                     ? DecodeInOwnProcess(job, request, format.decoder, picture, failure)
                     : static_cast<int>(kMurglePictureFailed);
    }
    if (status < 0) {
        result.error = ErrorFromWords(failure);
    } else if (status == kMurglePictureOk) {
        if (ToPicture(picture, result.picture)) result.note = picture.message;
        else result.error = OutOfMemoryError();
    } else if (status == kMurglePictureTooLarge) {
        result.error = TooLargeError(picture.width, picture.height, maxPixels);
    } else {
        // The libraries' own reasons may span lines; a failure is told in one.
        std::string words = picture.message;
        std::replace(words.begin(), words.end(), '\n', ' ');
        words.erase(words.find_last_not_of(" \t\r\f\v") + 1);
        result.error = ErrorFromWords(words);
    }
    std::free(picture.rgba);
    return result;
}
