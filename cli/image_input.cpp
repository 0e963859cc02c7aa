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

namespace {

// Keeps what the toolkit's image handlers log while they decode, so that a
// failure can be told in one line and a success stays quiet.
class CollectingLog : public wxLog {
public:
    wxString lastError;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        if (level <= wxLOG_Error) lastError = msg;
    }
};

class ScopedLog {
public:
    explicit ScopedLog(wxLog* log) : previous_(wxLog::SetActiveTarget(log)) {}
    ~ScopedLog() { wxLog::SetActiveTarget(previous_); }

private:
    wxLog* previous_;
};

LoadedImage Decode(wxInputStream& stream)
{
    LoadedImage result;
    if (!wxImage::CanRead(stream)) {
        result.error = "not an image in a format this program reads";
        return result;
    }
    CollectingLog log;
    ScopedLog scoped(&log);
    try {
        if (result.image.LoadFile(stream, wxBITMAP_TYPE_ANY) && result.image.IsOk()) return result;
        result.image = wxImage();
        result.error = log.lastError.empty() ? wxString("the image data is damaged") : log.lastError;
    } catch (const std::bad_alloc&) {
        result.image = wxImage();
        result.error = "not enough memory to load this image";
    }
    return result;
}

}  // namespace

wxString InputDisplayName(const wxString& path)
{
    return path == "-" ? wxString("standard input") : path;
}

LoadedImage LoadInputImage(const wxString& path)
{
    if (path == "-") {
        // Format detection needs to seek, which a pipe cannot.
        std::vector<char> bytes;
        char chunk[1 << 16];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        if (std::ferror(stdin)) return {wxImage(), wxString("read error: ") + std::strerror(errno)};
        if (bytes.empty()) return {wxImage(), "empty input, not an image"};
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        return Decode(stream);
    }

    if (wxFileName::DirExists(path)) return {wxImage(), "is a directory, not an image file"};
    if (!wxFileName::FileExists(path)) return {wxImage(), "no such file"};
    std::FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file) return {wxImage(), std::strerror(errno)};
    wxFFileInputStream stream(file);  // takes the file and closes it
    if (!stream.IsOk()) return {wxImage(), "cannot be opened"};
    if (stream.GetLength() == 0) return {wxImage(), "empty file, not an image"};
    return Decode(stream);
}
