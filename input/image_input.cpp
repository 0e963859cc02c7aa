#include "image_input.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>


#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/thread.h>
#include <wx/wfstream.h>

#include "byte_reader.h"
#include "collecting_log.h"
#include "formats/format_table.h"
#include "input_file.h"
#include "module_decode.h"
#include "orientation.h"
#include "picture_image.h"
#include "sandboxed_decode.h"

namespace {

// The log target is process-wide for the main thread only; any other
// thread (the converter decodes several pictures at once) has its own.
class ScopedLog {
public:
    explicit ScopedLog(wxLog* log)
        : main_(wxThread::IsMain()),
          previous_(main_ ? wxLog::SetActiveTarget(log) : wxLog::SetThreadActiveTarget(log))
    {
    }
    ~ScopedLog()
    {
        if (main_) wxLog::SetActiveTarget(previous_);
        else wxLog::SetThreadActiveTarget(previous_);
    }

private:
    bool main_;
    wxLog* previous_;
};

// A toolkit assertion while decoding means the file led the decoder where it
// does not expect to go: the file counts as damaged. The assertion handler
// is process-wide: it is installed while any thread decodes, and notes an
// assertion for the thread it happens on; one outside a decoder goes to
// the handler that was there before.
thread_local bool decoding = false;
thread_local bool decoderAsserted = false;
std::mutex assertHandlerLock;
int decodersRunning = 0;
wxAssertHandler_t handlerBefore = nullptr;

void NoteDecoderAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg)
{
    if (decoding) decoderAsserted = true;
    else if (handlerBefore) handlerBefore(file, line, func, cond, msg);
}

class ScopedAssertHandler {
public:
    ScopedAssertHandler()
    {
        decoding = true;
        decoderAsserted = false;
        std::lock_guard<std::mutex> lock(assertHandlerLock);
        if (decodersRunning++ == 0) handlerBefore = wxSetAssertHandler(NoteDecoderAssertion);
    }
    ~ScopedAssertHandler()
    {
        decoding = false;
        std::lock_guard<std::mutex> lock(assertHandlerLock);
        if (--decodersRunning == 0) wxSetAssertHandler(handlerBefore);
    }
};

// Decodes with the toolkit's reader `handler`, after the checks.
LoadedImage DecodeWith(wxImageHandler& handler, wxInputStream& source, ByteReader& file, std::uint64_t maxPixels,
                       Orientation orientation)
{
    LoadedImage result;
    const std::uint64_t limit = std::min(maxPixels, kToolkitMaxPixels);
    CollectingLog log;
    ScopedLog scoped(&log);
    ScopedAssertHandler asserts;
    try {
        // A mended file is held whole beside the picture decoded from it.
        const std::vector<unsigned char> mended = MendedForDecoder(file, handler.GetType(), limit);
        std::unique_ptr<wxMemoryInputStream> mendedStream;
        if (!mended.empty()) mendedStream.reset(new wxMemoryInputStream(mended.data(), mended.size()));
        wxInputStream& decoded = mendedStream ? *mendedStream : source;
        decoded.Reset();
        decoded.SeekI(0);
        // Quiet: some decoders write their complaints straight to standard
        // error when verbose; the reason is told here in one line instead.
        result.image.SetLoadFlags(result.image.GetLoadFlags() & ~wxImage::Load_Verbose);
        if (result.image.LoadFile(decoded, handler.GetType()) && result.image.IsOk() && !decoderAsserted) {
            const std::uint64_t w = result.image.GetWidth(), h = result.image.GetHeight();
            if (w * h <= limit) {
                const PictureFormat* format = FormatOfToolkitType(handler.GetType());
                if (orientation == Orientation::Upright) TurnUpright(result.image, StoredOrientation(file, format));
                result.note = wxString::FromUTF8(FormatNote(file, format));
                return result;
            }
            result.error = TooLargeError(w, h, maxPixels);
        } else {
            result.error = ErrorFromWords(log.lastError.utf8_string());
        }
    } catch (const std::bad_alloc&) {
        result.error = OutOfMemoryError();
    }
    result.image = wxImage();
    return result;
}

// What the decoder's process is asked for.
struct ToolkitJob {
    wxBitmapType type;
    std::uint64_t maxPixels;
    Orientation orientation;
};

// Where the decoders start: the toolkit's readers are there (a process
// started before the toolkit has none yet).
std::string AddToolkitReaders(const std::string& params, bool)
{
    ToolkitJob job;
    if (!FromJobParams(params, job)) return "the decoder was asked for nothing";
    if (!wxImage::FindHandler(job.type)) {
        wxImage::InitStandardHandlers();
        wxInitAllImageHandlers();
    }
    if (!wxImage::FindHandler(job.type)) return "not an image in a format this program reads";
    return std::string();
}

// In the decoder's process: the picture comes back as its colours,
// opacity and mask colour, with the messages.
void DecodeWithToolkit(const std::string& params, const unsigned char* bytes, std::size_t size, ResultWriter& out)
{
    ToolkitJob job;
    if (!FromJobParams(params, job)) return;
    wxImageHandler* handler = wxImage::FindHandler(job.type);
    if (!handler) return;
    wxMemoryInputStream stream(bytes, size);
    ByteReader file(stream);
    const LoadedImage loaded = DecodeWith(*handler, stream, file, job.maxPixels, job.orientation);
    const wxImage& image = loaded.image;
    const bool ok = image.IsOk();
    const std::uint64_t w = ok ? image.GetWidth() : 0, h = ok ? image.GetHeight() : 0;
    unsigned char mask[3] = {0, 0, 0};
    if (image.HasMask()) image.GetOrFindMaskColour(&mask[0], &mask[1], &mask[2]);
    const InputError& error = loaded.error;
    // A picture its reader refused may have left it in any state.
    if (!ok) out.Failed();
    out.Number(static_cast<std::uint64_t>(error.what)) && out.Text(error.message) && out.Number(error.width) &&
        out.Number(error.height) && out.Number(error.limit) && out.Number(error.callersLimit) &&
        out.Text(std::string(loaded.note.utf8_str())) && out.Number(w) && out.Number(h) &&
        (!ok || (out.Bytes(image.GetData(), w * h * 3) && out.Number(image.HasAlpha()) &&
                 (!image.HasAlpha() || out.Bytes(image.GetAlpha(), w * h)) && out.Number(image.HasMask()) &&
                 out.Bytes(mask, sizeof mask)));
}

const DecoderJob kToolkitJob = {AddToolkitReaders, DecodeWithToolkit};

// A toolkit stream read whole, from its start; throws std::bad_alloc.
std::vector<unsigned char> ReadWholeStream(wxInputStream& stream)
{
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    stream.Reset();
    stream.SeekI(0);
    while (stream.Read(chunk, sizeof chunk).LastRead() > 0) bytes.insert(bytes.end(), chunk, chunk + stream.LastRead());
    return bytes;
}

// The same as DecodeWith in a process of its own (see sandboxed_decode.h).
LoadedImage DecodeInOwnProcess(wxImageHandler& handler, wxInputStream& source, std::uint64_t maxPixels,
                               Orientation orientation)
{
    LoadedImage result;
    // The child has only what is in memory: no file stays open in it.
    std::vector<unsigned char> bytes;
    try {
        bytes = ReadWholeStream(source);
    } catch (const std::bad_alloc&) {
        result.error = OutOfMemoryError();
        return result;
    }
    static const char kDecoder[] = "the toolkit's image reader";
    bool noMemory = false;
    // The job goes to the decoder's process as its bytes: padding too, so
    // all of it is set.
    ToolkitJob job;
    std::memset(&job, 0, sizeof job);
    job.type = handler.GetType();
    job.maxPixels = maxPixels;
    job.orientation = orientation;
    std::string failure = DecodeInChild(
        kDecoder, kToolkitJob, JobParams(job), bytes.data(), bytes.size(),
        [&](ResultReader& in) {
            std::string note;
            std::uint64_t what, callersLimit, w, h, hasAlpha, hasMask;
            InputError& error = result.error;
            if (!in.Number(what) || !in.Text(error.message) || !in.Number(error.width) || !in.Number(error.height) ||
                !in.Number(error.limit) || !in.Number(callersLimit) || !in.Text(note) || !in.Number(w) ||
                !in.Number(h))
                return false;
            if (what > static_cast<std::uint64_t>(InputProblem::OutOfMemory)) return false;
            error.what = static_cast<InputProblem>(what);
            error.callersLimit = callersLimit != 0;
            result.note = wxString::FromUTF8(note);
            if (w == 0 && h == 0) return static_cast<bool>(error);
            // The child is not trusted with the size either.
            if (w == 0 || h == 0 || w * h > std::min(maxPixels, kToolkitMaxPixels)) return false;
            try {
                result.image.Create(static_cast<int>(w), static_cast<int>(h), false);
            } catch (const std::bad_alloc&) {
            }
            if (!result.image.IsOk()) {
                noMemory = true;
                return false;
            }
            if (!in.Bytes(result.image.GetData(), w * h * 3) || !in.Number(hasAlpha)) return false;
            if (hasAlpha) {
                result.image.SetAlpha();
                if (!in.Bytes(result.image.GetAlpha(), w * h)) return false;
            }
            unsigned char mask[3];
            if (!in.Number(hasMask) || !in.Bytes(mask, sizeof mask)) return false;
            if (hasMask) result.image.SetMaskColour(mask[0], mask[1], mask[2]);
            return true;
        });
    if (failure.empty() && !SaysOutOfMemory(result.error.message)) return result;
    if (failure.empty()) failure = OverMemoryMessage(kDecoder);
    result = LoadedImage();
    result.error = noMemory ? OutOfMemoryError() : ErrorFromWords(failure);
    return result;
}

LoadedImage Decode(wxInputStream& original, std::uint64_t maxPixels, Orientation orientation)
{
    LoadedImage result;
    ByteReader originalFile(original);
    if (const PictureFormat* format = RecogniseFormat(originalFile, ReadBy::Module)) {
        std::vector<unsigned char> bytes;
        try {
            bytes = ReadWholeStream(original);
        } catch (const std::bad_alloc&) {
            result.error = OutOfMemoryError();
            result.error.message = "not enough memory to read this input";
            return result;
        }
        ModulePicture picture = DecodeModulePicture(*format, bytes.data(), bytes.size(), maxPixels,
                                                    orientation == Orientation::Upright);
        return {ImageFromPicture(picture.picture), picture.error, wxString::FromUTF8(picture.note)};
    }
    FirstPicture first = FirstPictureOnly(originalFile);
    if (!first.problem.empty()) {
        result.error = DamagedError(first.problem);
        return result;
    }
    std::unique_ptr<wxMemoryInputStream> firstStream;
    if (!first.bytes.empty()) firstStream.reset(new wxMemoryInputStream(first.bytes.data(), first.bytes.size()));
    wxInputStream& source = firstStream ? *firstStream : original;

    ByteReader file(source);
    result.error = DeclaredSizeError(file, maxPixels);
    if (result.error) return result;
    // The decoder the toolkit would pick: the first whose check accepts the file.
    wxImageHandler* handler = nullptr;
    for (auto node = wxImage::GetHandlers().GetFirst(); node && !handler; node = node->GetNext()) {
        auto* candidate = static_cast<wxImageHandler*>(node->GetData());
        source.Reset();
        source.SeekI(0);
        if (candidate->CanRead(source)) handler = candidate;
    }
    if (!handler) {
        result.error = NotAPictureError();
        return result;
    }
    const std::string hazard = DecoderHazard(file, handler->GetType());
    if (!hazard.empty()) {
        result.error = DamagedError(hazard);
        return result;
    }
    const wxBitmapType type = handler->GetType();
    if (type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_JPEG) return DecodeWith(*handler, source, file, maxPixels, orientation);
    return DecodeInOwnProcess(*handler, source, maxPixels, orientation);
}

}  // namespace

void TurnUpright(wxImage& image, int orientation)
{
    // Orientations 5 to 8 store the picture lying on its side; 2, 4, 5 and 7
    // store it mirrored.
    switch (orientation) {
    case 2: image = image.Mirror(true); break;
    case 3: image = image.Rotate180(); break;
    case 4: image = image.Mirror(false); break;
    case 5: image = image.Mirror(true).Rotate90(false); break;
    case 6: image = image.Rotate90(true); break;
    case 7: image = image.Mirror(true).Rotate90(true); break;
    case 8: image = image.Rotate90(false); break;
    default: break;
    }
}

LoadedImage LoadImageData(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                          Orientation orientation)
{
    if (size == 0) return {wxImage(), NotAPictureError("empty input, not an image")};
    wxMemoryInputStream stream(bytes, size);
    return Decode(stream, maxPixels, orientation);
}
