#include "image_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/thread.h>
#include <wx/wfstream.h>

#include "collecting_log.h"
#include "decoder_guard.h"
#include "extra_formats.h"
#include "image_size.h"
#include "orientation.h"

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

// The toolkit sizes an image's buffer as width * height * 3 in an int; past
// this many pixels that overflows, so no limit may go higher.
constexpr std::uint64_t kToolkitMaxPixels = 0x7FFFFFFF / 3;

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

wxString TooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    if (maxPixels <= kToolkitMaxPixels) return TooLargeMessage(width, height, maxPixels);
    return wxString::Format("the image is %llu x %llu pixels, more than the %llu pixels this program can load",
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                            static_cast<unsigned long long>(kToolkitMaxPixels));
}

LoadedImage Decode(wxInputStream& original, std::uint64_t maxPixels, Orientation orientation)
{
    LoadedImage result;
    ByteReader originalFile(original);
    if (const ExtraFormat extra = SniffExtraFormat(originalFile); extra != ExtraFormat::None) {
        ExtraPicture picture = DecodeExtraFormat(extra, original, std::min(maxPixels, kToolkitMaxPixels),
                                                 orientation == Orientation::Upright);
        if (picture.tooLarge) picture.error = TooLarge(picture.width, picture.height, maxPixels);
        return {picture.image, picture.error, picture.note};
    }
    FirstPicture first = FirstPictureOnly(originalFile);
    if (first.problem.empty() && first.bytes.empty()) first.bytes = BitmapWithFullPalette(originalFile);
    if (!first.problem.empty()) {
        result.error = "the image data is damaged: " + first.problem;
        return result;
    }
    std::unique_ptr<wxMemoryInputStream> firstStream;
    if (!first.bytes.empty()) firstStream.reset(new wxMemoryInputStream(first.bytes.data(), first.bytes.size()));
    wxInputStream& source = firstStream ? *firstStream : original;

    const std::uint64_t limit = std::min(maxPixels, kToolkitMaxPixels);
    ByteReader file(source);
    DeclaredSize declared;
    if (ReadDeclaredSize(file, declared) && static_cast<std::uint64_t>(declared.width) * declared.height > limit) {
        result.error = TooLarge(declared.width, declared.height, maxPixels);
        return result;
    }
    // The decoder the toolkit would pick: the first whose check accepts the file.
    wxImageHandler* handler = nullptr;
    for (auto node = wxImage::GetHandlers().GetFirst(); node && !handler; node = node->GetNext()) {
        auto* candidate = static_cast<wxImageHandler*>(node->GetData());
        source.Reset();
        source.SeekI(0);
        if (candidate->CanRead(source)) handler = candidate;
    }
    if (!handler) {
        result.error = "not an image in a format this program reads";
        return result;
    }
    const wxString hazard = DecoderHazard(file, handler->GetType());
    if (!hazard.empty()) {
        result.error = "the image data is damaged: " + hazard;
        return result;
    }
    source.Reset();
    source.SeekI(0);
    CollectingLog log;
    ScopedLog scoped(&log);
    ScopedAssertHandler asserts;
    try {
        // Quiet: some decoders write their complaints straight to standard
        // error when verbose; the reason is told here in one line instead.
        result.image.SetLoadFlags(result.image.GetLoadFlags() & ~wxImage::Load_Verbose);
        if (result.image.LoadFile(source, handler->GetType()) && result.image.IsOk() && !decoderAsserted) {
            const std::uint64_t w = result.image.GetWidth(), h = result.image.GetHeight();
            if (w * h <= limit) {
                if (orientation == Orientation::Upright) TurnUpright(result.image, StoredOrientation(file, handler->GetType()));
                return result;
            }
            result.error = TooLarge(w, h, maxPixels);
        } else {
            result.error = log.lastError.empty() ? wxString("the image data is damaged") : log.lastError;
        }
    } catch (const std::bad_alloc&) {
        result.error = "not enough memory to load this image";
    }
    result.image = wxImage();
    return result;
}

// Reads a stream that cannot seek to its end and decodes it from memory.
LoadedImage ReadWhole(FILE* stream, std::uint64_t maxPixels, Orientation orientation)
{
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    std::size_t n;
    try {
        while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    } catch (const std::bad_alloc&) {
        return {wxImage(), "not enough memory to read this input"};
    }
    if (std::ferror(stream)) return {wxImage(), wxString("read error: ") + std::strerror(errno)};
    return LoadImageData(bytes.data(), bytes.size(), maxPixels, orientation);
}

}  // namespace

wxString InputDisplayName(const wxString& path)
{
    return path == "-" ? wxString("standard input") : path;
}

wxString TooLargeMessage(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    return wxString::Format("the image is %llu x %llu pixels, more than the limit of %llu pixels "
                            "(raise it with --max-pixels)",
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                            static_cast<unsigned long long>(maxPixels));
}

LoadedImage LoadImageData(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                          Orientation orientation)
{
    if (size == 0) return {wxImage(), "empty input, not an image"};
    wxMemoryInputStream stream(bytes, size);
    return Decode(stream, maxPixels, orientation);
}

LoadedImage LoadInputImage(const wxString& path, std::uint64_t maxPixels, Orientation orientation)
{
    if (path == "-") return ReadWhole(stdin, maxPixels, orientation);

    struct stat info;
    if (::stat(path.fn_str(), &info) != 0) {
        const int error = errno;
        return {wxImage(), error == ENOENT ? wxString("no such file") : wxString(std::strerror(error))};
    }
    if (S_ISDIR(info.st_mode)) return {wxImage(), "is a directory, not an image file"};
    // A plain descriptor rather than a stdio stream: the decoders read through
    // the toolkit's own buffer, so a second buffer would only copy.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {wxImage(), std::strerror(errno)};
    if (!S_ISREG(info.st_mode)) {
        // A pipe, a process substitution, /dev/stdin or a device: format
        // detection must seek, so such input is read whole, as "-" is.
        FILE* stream = ::fdopen(fd, "rb");
        if (!stream) {
            const int error = errno;
            ::close(fd);
            return {wxImage(), std::strerror(error)};
        }
        LoadedImage loaded = ReadWhole(stream, maxPixels, orientation);
        std::fclose(stream);
        return loaded;
    }
    unsigned char first;
    const ssize_t got = ::read(fd, &first, 1);
    if (got <= 0) {
        const int error = errno;
        ::close(fd);
        return {wxImage(), got == 0 ? wxString("empty file, not an image") : wxString(std::strerror(error))};
    }
    ::lseek(fd, 0, SEEK_SET);
    wxFileInputStream stream(fd);  // takes the descriptor and closes it
    if (!stream.IsOk()) return {wxImage(), "cannot be opened"};
    return Decode(stream, maxPixels, orientation);
}
