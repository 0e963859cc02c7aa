/*
 * Loads one picture from a path or from standard input and returns either an image or a single
 * line saying why there is none. Standard input is gathered whole in memory, while a file gives up
 * a copy of its first bytes; both then meet in the same decoding step. There the size in the
 * header is held against the pixel limit before anything is decoded, and the decoded size is
 * checked once more.
 */
#include "image_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "image_size.h"

namespace {

// Keeps what the toolkit's image handlers log while they decode, so that a
// failure can be told in one line and a success stays quiet.
class CollectingLog : public wxLog {
public:
    wxString lastError;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        // wxWidgets gives graver levels lower numbers, so errors and fatal errors are kept and
        // warnings dropped. Of several errors the last one stays.
        if (level <= wxLOG_Error) lastError = msg;
    }
};

// Puts the former log target back on every way out, an exception included. It does not own the
// target it installs, so Decode declares the log first and the log outlives it.
class ScopedLog {
public:
    explicit ScopedLog(wxLog* log) : previous_(wxLog::SetActiveTarget(log)) {}
    ~ScopedLog() { wxLog::SetActiveTarget(previous_); }

private:
    wxLog* previous_;
};

// Bytes enough for any header the size check reads (a JPEG may put large
// metadata before its frame header).
constexpr std::size_t kHeaderBytes = 256 * 1024;

// The stream must stand at its start and be able to seek; `head` is a separate copy of its first
// bytes, so checking the size does not move it.
LoadedImage Decode(wxInputStream& stream, const unsigned char* head, std::size_t headSize, std::uint64_t maxPixels)
{
    LoadedImage result;
    DeclaredSize declared;
    // The product is taken in 64 bits: 100000 x 100000 is 10000000000, which would wrap in 32.
    if (ReadDeclaredSize(head, headSize, declared) &&
        static_cast<std::uint64_t>(declared.width) * declared.height > maxPixels) {
        result.error = TooLargeMessage(declared.width, declared.height, maxPixels);
        return result;
    }
    if (!wxImage::CanRead(stream)) {
        result.error = "not an image in a format this program reads";
        return result;
    }
    CollectingLog log;
    ScopedLog scoped(&log);
    try {
        if (result.image.LoadFile(stream, wxBITMAP_TYPE_ANY) && result.image.IsOk()) {
            // Reached also by pictures whose header ReadDeclaredSize could not follow. Exactly the
            // limit is still accepted.
            const std::uint64_t w = result.image.GetWidth(), h = result.image.GetHeight();
            if (w * h <= maxPixels) return result;
            result.error = TooLargeMessage(w, h, maxPixels);
        } else {
            result.error = log.lastError.empty() ? wxString("the image data is damaged") : log.lastError;
        }
    } catch (const std::bad_alloc&) {
        result.error = "not enough memory to load this image";
    }
    // Failures from loading onwards drop what was decoded, so an error never comes with a usable
    // image.
    result.image = wxImage();
    return result;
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

LoadedImage LoadInputImage(const wxString& path, std::uint64_t maxPixels)
{
    if (path == "-") {
        // Format detection needs to seek, which a pipe cannot.
        std::vector<unsigned char> bytes;
        unsigned char chunk[1 << 16];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        if (std::ferror(stdin)) return {wxImage(), wxString("read error: ") + std::strerror(errno)};
        if (bytes.empty()) return {wxImage(), "empty input, not an image"};
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        return Decode(stream, bytes.data(), bytes.size(), maxPixels);
    }

    if (wxFileName::DirExists(path)) return {wxImage(), "is a directory, not an image file"};
    if (!wxFileName::FileExists(path)) return {wxImage(), "no such file"};
    std::FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file) return {wxImage(), std::strerror(errno)};
    std::vector<unsigned char> head(kHeaderBytes);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    if (std::ferror(file)) {
        // fclose may change errno, so the reason for the failed read is saved first.
        const int error = errno;
        std::fclose(file);
        return {wxImage(), std::strerror(error)};
    }
    if (head.empty()) {
        std::fclose(file);
        return {wxImage(), "empty file, not an image"};
    }
    std::rewind(file);
    wxFFileInputStream stream(file);  // takes the file and closes it
    if (!stream.IsOk()) return {wxImage(), "cannot be opened"};
    return Decode(stream, head.data(), head.size(), maxPixels);
}
