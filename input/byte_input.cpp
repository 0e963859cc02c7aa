/*
 * Feeds decoders a file's bytes in order, from memory or from a descriptor, and maps whole files.
 * The descriptor input keeps its own offset and reads with pread, so the descriptor's file
 * position is neither used nor moved.
 */
#include "byte_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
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
    // The PNG library asks for a chunk's 8-byte head and 4-byte checksum
    // apart: small requests are served from a buffer, large ones directly.
    const std::size_t given = std::min(size, held_.size() - at_);
    if (given > 0) std::memcpy(buffer, held_.data() + at_, given);
    at_ += given;
    if (given == size) return given;
    // By now the buffer is used up, so reading past it keeps the bytes in order.
    if (size - given >= kBuffer) return given + Fetch(buffer + given, size - given);
    held_.resize(kBuffer);
    held_.resize(Fetch(held_.data(), kBuffer));
    // With 3 bytes held and 8 wanted, 3 were copied above, the buffer is refilled and 5 come from
    // its start, leaving at_ at 5.
    at_ = std::min(size - given, held_.size());
    std::memcpy(buffer + given, held_.data(), at_);
    return given + at_;
}

std::size_t FileByteInput::Fetch(unsigned char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, size, offset_);
        if (n >= 0) {
            offset_ += n;
            return static_cast<std::size_t>(n);
        }
        // A signal interrupted the call before it read anything.
        if (errno == EINTR) continue;
        error_ = std::string("read error: ") + std::strerror(errno);
        return 0;
    }
}

MappedFile::MappedFile(int fd)
{
    struct stat info;
    // mmap refuses a length of zero, so an empty file stays unmapped like a failed one.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            bytes_ = static_cast<const unsigned char*>(at);
            size_ = static_cast<std::size_t>(info.st_size);
        }
    }
}

MappedFile::~MappedFile()
{
    if (bytes_) ::munmap(const_cast<unsigned char*>(bytes_), size_);
}
