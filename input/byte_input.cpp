#include "row_decoder.h"

#include <algorithm>
#include <cstring>

std::size_t MemoryByteInput::Read(unsigned char* buffer, std::size_t size)
{
    const std::size_t n = std::min(size, size_ - at_);
    std::memcpy(buffer, bytes_ + at_, n);
    at_ += n;
    return n;
}
