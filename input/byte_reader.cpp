/*
 * Reads at an offset from the source the reader was made with: toolkit stream, descriptor or
 * memory.
 */
#include "byte_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

std::size_t ByteReader::ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count)
{
    if (count == 0) return 0;
    if (stream_) return streamReadAt_(stream_, offset, out, count);
    if (fd_ >= 0) {
        std::size_t got = 0;
        // pread may return less than asked; only the end of the file or an error ends the loop
        // early.
        while (got < count) {
            const ssize_t n = ::pread(fd_, out + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }
    // Keeps the subtraction below from wrapping round.
    if (offset > size_) return 0;
    const std::size_t n = std::min<std::uint64_t>(count, size_ - offset);
    std::memcpy(out, bytes_ + offset, n);
    return n;
}
