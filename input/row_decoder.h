// A picture decoded row by row, top to bottom, so that a conversion holds a
// few rows of it rather than the whole picture. The PNG and JPEG readers
// give exactly the pixels the toolkit's own readers give for the same file.
// Plain C++ only: the converter reads these pictures without the toolkit's
// GUI library.
#pragma once

#include <cstddef>
#include <memory>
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

class RowDecoder {
public:
    virtual ~RowDecoder() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Rows come with an alpha channel. Set for every picture the toolkit's
    /// reader could give alpha (a PNG with an alpha channel or a tRNS
    /// chunk) even when all of its pixels turn out opaque: the run treats
    /// an alpha of 255 everywhere exactly as no alpha.
    bool HasAlpha() const { return hasAlpha_; }

    /// Decodes the next row into `rgb` (Width() * 3 bytes) and, with alpha,
    /// `alpha` (Width() bytes). Returns false when the file turns out
    /// damaged; Error() then says why, in the words the toolkit's reader
    /// would give for the same file.
    virtual bool NextRow(unsigned char* rgb, unsigned char* alpha) = 0;

    /// After the last row: reads what follows the pixels as the toolkit's
    /// reader does, which may still find the file damaged (false, Error()).
    virtual bool Finish() = 0;

    const std::string& Error() const { return error_; }

protected:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    std::string error_;
};

/// How opening a file for row reading went.
struct OpenedRows {
    std::unique_ptr<RowDecoder> decoder;  ///< set when the picture can be read by rows
    std::string error;                    ///< else: why the file is refused as damaged, or empty
                                          ///< for a kind of file left to the toolkit's reader
};

/// A PNG file's rows. Interlaced files are decoded whole on the first
/// NextRow and then handed out row by row (their memory is the picture's);
/// the compressed pixel data of other files is inflated on a thread of its
/// own (inflated_png.h).
OpenedRows OpenPngRows(ByteInput& input);
/// The same, decoded wholly on the caller's thread.
OpenedRows OpenPngRowsWithoutThreads(ByteInput& input);

/// A JPEG file's rows. Progressive files keep the decoder's whole-picture
/// coefficients (their memory is the picture's); baseline files hold a few
/// rows.
OpenedRows OpenJpegRows(ByteInput& input);
