// PNG pictures read a row at a time with libpng, set up as the toolkit's own
// PNG reader sets it up (the same transforms in the same order, no gamma),
// so that every file gives the toolkit's pixels, or fails where it fails.
#include "inflated_png.h"
#include "row_decoder.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

namespace {

// The toolkit logs no reason of its own for a PNG file it cannot decode.
const char kDamaged[] = "the image data is damaged";

// libpng reports errors by a longjmp out of its own calls. Everything that
// must survive that jump lives in this plain struct, on the heap, and the
// functions that set the jump point hold nothing with a destructor.
struct PngSession {
    std::jmp_buf jump;
    ByteInput* input = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool readFailed = false;
    bool criticalChunksChecked = false;
};

extern "C" {

// A file that ends early is an error here, where libpng's stream from the
// toolkit would hand back whatever its buffer held before; that makes the
// same files fail (their checksums no longer match) without reading memory
// no one wrote.
void ReadPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    while (length > 0) {
        const std::size_t n = session->input->Read(data, length);
        if (n == 0) {
            session->readFailed = true;
            png_error(png, "Read Error");
        }
        data += n;
        length -= n;
    }
}

[[noreturn]] void JumpOnPngError(png_structp png, png_const_charp)
{
    std::longjmp(static_cast<PngSession*>(png_get_error_ptr(png))->jump, 1);
}

// Warnings (a damaged ancillary chunk, an unknown unit) change nothing the
// toolkit shows, and it keeps them quiet too.
void IgnorePngWarning(png_structp, png_const_charp) {}

}  // extern "C"

using PngStep = void (*)(PngSession&, void*);

// Runs one step of libpng calls; false when libpng gave up on the file.
bool Guarded(PngSession& session, PngStep step, void* argument)
{
    if (setjmp(session.jump)) return false;
    step(session, argument);
    return true;
}

struct Header {
    bool read = false;
    png_uint_32 width = 0, height = 0;
    int colourType = 0;
    bool withAlpha = false;
    bool interlaced = false;
};

// Creating the decoder is guarded too: libpng may report running out of
// memory there through the same jump.
void ReadHeader(PngSession& session, void* argument)
{
    auto& header = *static_cast<Header*>(argument);
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, JumpOnPngError, IgnorePngWarning);
    if (!session.png) return;
    session.info = png_create_info_struct(session.png);
    if (!session.info) return;
    png_structp png = session.png;
    png_set_read_fn(png, &session, ReadPngBytes);
    if (session.criticalChunksChecked) png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
    png_read_info(png, session.info);
    png_get_IHDR(png, session.info, &header.width, &header.height, nullptr, &header.colourType, nullptr, nullptr,
                 nullptr);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_packing(png);
    // With an alpha channel or a tRNS chunk the rows come out as RGBA,
    // otherwise as RGB.
    header.withAlpha = (header.colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, session.info, PNG_INFO_tRNS);
    header.interlaced = png_set_interlace_handling(png) > 1;
    png_start_read_image(png);
    header.read = true;
}

void ReadOneRow(PngSession& session, void* row)
{
    png_read_row(session.png, static_cast<png_bytep>(row), nullptr);
}

struct WholePicture {
    png_bytepp lines;
    png_uint_32 height;
};

// The passes of an interlaced picture each touch every row, as the
// toolkit's whole-picture read does.
void ReadAllPasses(PngSession& session, void* argument)
{
    const auto& picture = *static_cast<WholePicture*>(argument);
    const int passes = PNG_INTERLACE_ADAM7_PASSES;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < picture.height; ++y) png_read_row(session.png, picture.lines[y], nullptr);
}

void ReadEnd(PngSession& session, void*) { png_read_end(session.png, session.info); }

void SplitRgba(const unsigned char* rgba, int width, unsigned char* rgb, unsigned char* alpha)
{
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
        if (alpha) alpha[x] = rgba[3];
    }
}

class PngRows : public RowDecoder {
public:
    PngRows(ByteInput& file, bool inflateAhead)
    {
        if (inflateAhead) {
            PngBytes bytes = InflatePngAhead(file);
            inflating_ = std::move(bytes.input);
            session_.criticalChunksChecked = bytes.criticalChunksChecked;
        }
        session_.input = inflating_ ? inflating_.get() : &file;
    }

    ~PngRows() override
    {
        if (session_.png) png_destroy_read_struct(&session_.png, session_.info ? &session_.info : nullptr, nullptr);
    }

    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool Open()
    {
        Header header;
        if (!Guarded(session_, ReadHeader, &header) || !header.read) return Fail();
        width_ = static_cast<int>(header.width);
        height_ = static_cast<int>(header.height);
        hasAlpha_ = header.withAlpha;
        interlaced_ = header.interlaced;
        try {
            if (hasAlpha_ && !interlaced_) rgba_.resize(static_cast<std::size_t>(width_) * 4);
        } catch (const std::bad_alloc&) {
            return Fail("not enough memory to load this image");
        }
        return true;
    }

    bool NextRow(unsigned char* rgb, unsigned char* alpha) override
    {
        if (failed_ || row_ >= height_) return false;
        if (interlaced_) {
            if (whole_.empty() && !ReadWhole()) return false;
            const unsigned char* line = whole_.data() + static_cast<std::size_t>(row_) * RowBytes();
            if (hasAlpha_) SplitRgba(line, width_, rgb, alpha);
            else std::memcpy(rgb, line, RowBytes());
        } else if (hasAlpha_) {
            if (!Guarded(session_, ReadOneRow, rgba_.data())) return Fail();
            SplitRgba(rgba_.data(), width_, rgb, alpha);
        } else if (!Guarded(session_, ReadOneRow, rgb)) {
            return Fail();
        }
        ++row_;
        return true;
    }

    bool Finish() override
    {
        if (failed_) return false;
        return Guarded(session_, ReadEnd, nullptr) || Fail();
    }

private:
    std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * (hasAlpha_ ? 4 : 3); }

    bool ReadWhole()
    {
        std::vector<png_bytep> lines;
        try {
            whole_.resize(RowBytes() * static_cast<std::size_t>(height_));
            lines.resize(static_cast<std::size_t>(height_));
        } catch (const std::bad_alloc&) {
            whole_ = std::vector<unsigned char>();
            return Fail("not enough memory to load this image");
        }
        for (int y = 0; y < height_; ++y) lines[y] = whole_.data() + static_cast<std::size_t>(y) * RowBytes();
        WholePicture picture{lines.data(), static_cast<png_uint_32>(height_)};
        return Guarded(session_, ReadAllPasses, &picture) || Fail();
    }

    bool Fail(const char* why = kDamaged)
    {
        failed_ = true;
        const std::string readError = session_.readFailed ? session_.input->ReadError() : std::string();
        error_ = readError.empty() ? why : readError;
        return false;
    }

    std::unique_ptr<ByteInput> inflating_;  // outlives the session that reads it
    PngSession session_;
    bool interlaced_ = false;
    bool failed_ = false;
    int row_ = 0;
    std::vector<unsigned char> rgba_;   // one RGBA row, split into the caller's RGB and alpha
    std::vector<unsigned char> whole_;  // an interlaced picture, decoded on the first row
};

OpenedRows OpenRows(ByteInput& input, bool inflateAhead)
{
    OpenedRows opened;
    std::unique_ptr<PngRows> rows(new PngRows(input, inflateAhead));
    if (rows->Open()) opened.decoder = std::move(rows);
    else opened.error = rows->Error();
    return opened;
}

}  // namespace

OpenedRows OpenPngRows(ByteInput& input) { return OpenRows(input, true); }

OpenedRows OpenPngRowsWithoutThreads(ByteInput& input) { return OpenRows(input, false); }
