#include "byte_reader.h"

#include <wx/stream.h>

std::size_t ByteReader::ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count)
{
    if (count == 0) return 0;
    stream_.Reset();
    if (stream_.SeekI(static_cast<wxFileOffset>(offset)) == wxInvalidOffset) return 0;
    stream_.Read(out, count);
    return stream_.LastRead();
}
