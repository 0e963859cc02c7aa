#include "input_file.h"

#include <wx/stream.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image_size.h"

InputFile ReadWholeInput(std::FILE* stream)
{
    InputFile input;
    unsigned char chunk[1 << 16];
    std::size_t n;
    try {
        while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) input.bytes.insert(input.bytes.end(), chunk, chunk + n);
    } catch (const std::bad_alloc&) {
        input.bytes = {};
        input.error = "not enough memory to read this input";
        return input;
    }
    if (std::ferror(stream)) input.error = wxString("read error: ") + std::strerror(errno);
    else if (input.bytes.empty()) input.error = "empty input, not an image";
    return input;
}

InputFile OpenInputFile(const wxString& path)
{
    InputFile input;
    if (path == "-") return ReadWholeInput(stdin);
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0) {
        const int error = errno;
        input.error = error == ENOENT ? wxString("no such file") : wxString(std::strerror(error));
        return input;
    }
    if (S_ISDIR(info.st_mode)) {
        input.error = "is a directory, not an image file";
        return input;
    }
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        input.error = std::strerror(errno);
        return input;
    }
    if (!S_ISREG(info.st_mode)) {
        // A pipe, a process substitution, /dev/stdin or a device: format
        // detection must seek, so such input is read whole, as "-" is.
        std::FILE* stream = ::fdopen(fd, "rb");
        if (!stream) {
            input.error = std::strerror(errno);
            ::close(fd);
            return input;
        }
        input = ReadWholeInput(stream);
        std::fclose(stream);
        return input;
    }
    unsigned char first;
    const ssize_t got = ::read(fd, &first, 1);
    if (got <= 0) {
        input.error = got == 0 ? wxString("empty file, not an image") : wxString(std::strerror(errno));
        ::close(fd);
        return input;
    }
    ::lseek(fd, 0, SEEK_SET);
    input.fd = fd;
    return input;
}

wxString InputDisplayName(const wxString& path)
{
    return path == "-" ? wxString("standard input") : path;
}

wxString TooLargeMessage(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    return wxString::Format("the image is %llu x %llu pixels, more than the limit of %llu pixels",
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                            static_cast<unsigned long long>(maxPixels));
}

wxString DeclaredSizeError(ByteReader& file, std::uint64_t maxPixels)
{
    DeclaredSize declared;
    if (!ReadDeclaredSize(file, declared)) return wxString();
    if (static_cast<std::uint64_t>(declared.width) * declared.height <= std::min(maxPixels, kToolkitMaxPixels))
        return wxString();
    return OverLimitMessage(declared.width, declared.height, maxPixels);
}

wxString OverLimitMessage(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    if (maxPixels <= kToolkitMaxPixels) return TooLargeMessage(width, height, maxPixels);
    return wxString::Format("the image is %llu x %llu pixels, more than the %llu pixels this program can load",
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                            static_cast<unsigned long long>(kToolkitMaxPixels));
}

std::vector<unsigned char> ReadWholeStream(wxInputStream& stream)
{
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    stream.Reset();
    stream.SeekI(0);
    while (stream.Read(chunk, sizeof chunk).LastRead() > 0) bytes.insert(bytes.end(), chunk, chunk + stream.LastRead());
    return bytes;
}
