#include "row_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

std::size_t MemoryByteInput::Read(unsigned char* buffer, std::size_t size)
{
    const std::size_t n = std::min(size, size_ - at_);
    std::memcpy(buffer, bytes_ + at_, n);
    at_ += n;
    return n;
}

FileByteInput::~FileByteInput()
{
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileByteInput::Read(unsigned char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, size, offset_);
        if (n >= 0) {
            offset_ += n;
            return static_cast<std::size_t>(n);
        }
        if (errno == EINTR) continue;
        error_ = std::string("read error: ") + std::strerror(errno);
        return 0;
    }
}
