/*
 * Turns a path or stream into an InputFile carrying an open descriptor, the whole content in
 * memory, or an error. Regular files keep their descriptor, while standard input and other
 * non-regular inputs are read to their end. DeclaredSizeError checks the size in a picture's
 * header against the pixel limit.
 */
#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "byte_reader.h"
#include "formats/format_table.h"

InputFile ReadWholeInput(std::FILE* stream)
{
    InputFile input;
    unsigned char chunk[1 << 16];
    std::size_t n;
    try {
        while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) input.bytes.insert(input.bytes.end(), chunk, chunk + n);
    } catch (const std::bad_alloc&) {
        input.bytes = {};
        input.error = OutOfMemoryError();
        input.error.message = "not enough memory to read this input";
        return input;
    }
    // fread returns 0 both at the end and on failure, so ferror tells them apart. Bytes read
    // before a failure stay in input.bytes, so error must be checked first.
    if (std::ferror(stream)) input.error = CannotReadError(std::string("read error: ") + std::strerror(errno));
    else if (input.bytes.empty()) input.error = NotAPictureError("empty input, not an image");
    return input;
}

InputFile OpenInputFile(const std::string& path)
{
    InputFile input;
    if (path == "-") return ReadWholeInput(stdin);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        input.error = CannotReadError(error == ENOENT ? "no such file" : std::strerror(error));
        return input;
    }
    if (S_ISDIR(info.st_mode)) {
        input.error = CannotReadError("is a directory, not an image file");
        return input;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        input.error = CannotReadError(std::strerror(errno));
        return input;
    }
    if (!S_ISREG(info.st_mode)) {
        // A pipe, a process substitution, /dev/stdin or a device: format
        // detection must seek, so such input is read whole, as "-" is.
        std::FILE* stream = ::fdopen(fd, "rb");
        if (!stream) {
            input.error = CannotReadError(std::strerror(errno));
            ::close(fd);
            return input;
        }
        input = ReadWholeInput(stream);
        // Closes fd as well, since the stream took it over; only a failed fdopen leaves it to be
        // closed by hand.
        std::fclose(stream);
        return input;
    }
    unsigned char first;
    // Reading one byte tells an empty file (0) from an unreadable one (-1); the offset is then put
    // back to the start.
    const ssize_t got = ::read(fd, &first, 1);
    if (got <= 0) {
        input.error = got == 0 ? NotAPictureError("empty file, not an image") : CannotReadError(std::strerror(errno));
        ::close(fd);
        return input;
    }
    ::lseek(fd, 0, SEEK_SET);
    // The descriptor stays open and passes to the caller with the result.
    input.fd = fd;
    return input;
}

std::string InputDisplayName(const std::string& path)
{
    return path == "-" ? std::string("standard input") : path;
}

InputError DeclaredSizeError(ByteReader& file, std::uint64_t maxPixels)
{
    DeclaredSize declared;
    // An unknown size is not an error here, so an empty result does not prove that the picture
    // fits.
    if (!ReadDeclaredSize(file, declared)) return InputError();
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (static_cast<std::uint64_t>(declared.width) * declared.height <= std::min(maxPixels, kToolkitMaxPixels))
        return InputError();
    return TooLargeError(declared.width, declared.height, maxPixels);
}
