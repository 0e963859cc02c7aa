// A file's bytes as the input part reads them: in order for a decoder
// (ByteInput), at any offset or one at a time from an offset on for the
// headers (ByteReader, ByteCursor), or mapped whole for the readers that
// take it whole (MappedFile); with the readers of numbers stored big-endian
// (PNG, JPEG, IFF) or little-endian (BMP, GIF, icons, PCX, TGA).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Where a decoder reads the file from: a descriptor or bytes in memory.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    /// Up to `size` bytes into `buffer`; 0 at the end (or on a read error,
    /// which ReadError() then tells).
    virtual std::size_t Read(unsigned char* buffer, std::size_t size) = 0;
    /// Empty, or why the last Read failed.
    virtual std::string ReadError() const { return std::string(); }
};

/// The bytes of a file already in memory, which must outlive the input.
class MemoryByteInput : public ByteInput {
public:
    MemoryByteInput(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override;

private:
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

/// A regular file open for reading, read from its start at an offset of
/// the input's own; the input closes the descriptor.
class FileByteInput : public ByteInput {
public:
    explicit FileByteInput(int fd) : fd_(fd) {}
    ~FileByteInput() override;
    FileByteInput(const FileByteInput&) = delete;
    FileByteInput& operator=(const FileByteInput&) = delete;
    std::size_t Read(unsigned char* buffer, std::size_t size) override;
    std::string ReadError() const override { return error_; }

private:
    std::size_t Fetch(unsigned char* buffer, std::size_t size);

    static constexpr std::size_t kBuffer = 65536;
    int fd_;
    long long offset_ = 0;
    std::vector<unsigned char> held_;
    std::size_t at_ = 0;
    std::string error_;
};

// A regular file mapped into memory for the readers that take it whole.
class MappedFile {
public:
    /// Maps the file open at `fd`; Bytes() is null when it cannot be.
    explicit MappedFile(int fd);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }

private:
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

/// Reads a file's bytes at any offset, so that a header is followed however
/// far into the file it leads.
class ByteReader {
public:
    /// Bytes in memory, which must outlive the reader.
    ByteReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    /// A regular file open at `fd`, read with pread (the reader leaves it open).
    static ByteReader OfFile(int fd)
    {
        ByteReader reader(nullptr, 0);
        reader.fd_ = fd;
        return reader;
    }
    /// A seekable stream of the toolkit's (its Reset, SeekI, Read and
    /// LastRead), for the window's readers; nothing of the toolkit is
    /// needed where no such stream is passed.
    template <typename Stream>
    explicit ByteReader(Stream& stream) : stream_(&stream), streamReadAt_(&StreamReadAt<Stream>)
    {
    }
    /// Up to `count` bytes at `offset`; how many there were.
    std::size_t ReadAt(std::uint64_t offset, unsigned char* out, std::size_t count);
    /// True when all `count` bytes at `offset` were there.
    bool ReadAll(std::uint64_t offset, unsigned char* out, std::size_t count)
    {
        return ReadAt(offset, out, count) == count;
    }

private:
    template <typename Stream>
    static std::size_t StreamReadAt(void* source, std::uint64_t offset, unsigned char* out, std::size_t count)
    {
        Stream& stream = *static_cast<Stream*>(source);
        stream.Reset();
        if (stream.SeekI(static_cast<long long>(offset)) < 0) return 0;
        stream.Read(out, count);
        return stream.LastRead();
    }

    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
    void* stream_ = nullptr;
    std::size_t (*streamReadAt_)(void*, std::uint64_t, unsigned char*, std::size_t) = nullptr;
};

// Bytes read one at a time through a buffer, for the formats whose headers
// are walked byte by byte.
class ByteCursor {
public:
    ByteCursor(ByteReader& file, std::uint64_t at) : file_(file), at_(at) {}
    /// The next byte, or -1 at the end of the file.
    int Next()
    {
        if (pos_ == size_) {
            size_ = file_.ReadAt(at_, buffer_, sizeof buffer_);
            at_ += size_;
            pos_ = 0;
            if (size_ == 0) return -1;
        }
        return buffer_[pos_++];
    }
    /// Offset of the byte Next() returns.
    std::uint64_t Offset() const { return at_ - size_ + pos_; }

private:
    ByteReader& file_;
    std::uint64_t at_;
    unsigned char buffer_[4096];
    std::size_t size_ = 0, pos_ = 0;
};

inline std::uint32_t Be16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
inline std::uint32_t Le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[1]) << 8 | p[0]; }
inline std::uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }
inline std::uint32_t Le32(const unsigned char* p) { return Le16(p + 2) << 16 | Le16(p); }
/// The same in the byte order a TIFF structure names for itself.
inline std::uint32_t Get16(const unsigned char* p, bool bigEndian) { return bigEndian ? Be16(p) : Le16(p); }
inline std::uint32_t Get32(const unsigned char* p, bool bigEndian) { return bigEndian ? Be32(p) : Le32(p); }
