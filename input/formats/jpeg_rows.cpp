// JPEG pictures read a scanline at a time with the JPEG library, set up as
// the toolkit's own reader sets it up so that every file gives the toolkit's
// pixels: RGB output (CMYK for CMYK and YCCK files, turned into RGB by the
// toolkit's formula), the library's default DCT and upsampling, no scaling,
// warnings ignored and any fatal error failing the whole picture.
#include "row_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The toolkit reports every JPEG failure in the same words, since it logs
// nothing of its own when asked to be quiet.
const char kDamaged[] = "the image data is damaged";

// Bytes asked of the input at a time. The toolkit asks for 2048, but the
// pixels do not depend on how the bytes arrive, and fewer reads of a file
// cost fewer system calls.
constexpr std::size_t kChunk = 32768;

struct Source {
    jpeg_source_mgr pub;  // first, so that the library's pointer is ours
    ByteInput* input;
    bool readFailed;
    JOCTET buffer[kChunk];
};

struct ErrorJump {
    jpeg_error_mgr pub;  // first, as for the source
    std::jmp_buf jump;
};

void InitSource(j_decompress_ptr) {}

void TermSource(j_decompress_ptr) {}

void IgnoreMessage(j_common_ptr) {}

void JumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// At the end of the bytes the toolkit hands the library an end-of-image
// marker, again on every later call: data cut short in the middle of a scan
// then decodes as the library pads it (grey for what is missing) rather
// than failing. A read error is no end of the file, so it fails.
boolean FillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = source->input->Read(source->buffer, kChunk);
    if (source->pub.bytes_in_buffer == 0) {
        if (!source->input->ReadError().empty()) {
            source->readFailed = true;
            info->err->msg_code = JERR_INPUT_EOF;
            info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
        }
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->pub.bytes_in_buffer = 2;
    }
    return TRUE;
}

// Skipping past the end eats the made-up end markers two bytes at a time
// and may land inside the last one, exactly as the toolkit's skip does.
void SkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        source.fill_input_buffer(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// The library leaves by a long jump on a fatal error: each entry into it
// happens in one of these, which hold nothing that needs destroying.

bool Create(j_decompress_ptr info, std::jmp_buf& jump)
{
    if (setjmp(jump)) return false;
    jpeg_create_decompress(info);
    return true;
}

bool ReadHeader(j_decompress_ptr info, std::jmp_buf& jump, bool& cmyk)
{
    if (setjmp(jump)) return false;
    jpeg_read_header(info, TRUE);
    cmyk = info->out_color_space == JCS_CMYK || info->out_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    return true;
}

bool StartDecompress(j_decompress_ptr info, std::jmp_buf& jump)
{
    if (setjmp(jump)) return false;
    jpeg_start_decompress(info);
    return true;
}

bool ReadScanline(j_decompress_ptr info, std::jmp_buf& jump, JSAMPROW row)
{
    if (setjmp(jump)) return false;
    return jpeg_read_scanlines(info, &row, 1) == 1;
}

bool FinishDecompress(j_decompress_ptr info, std::jmp_buf& jump)
{
    if (setjmp(jump)) return false;
    jpeg_finish_decompress(info);
    return true;
}

// The toolkit's CMYK to RGB: out = 255 - min(255, (255 - K) + K * (255 - C) / 255),
// which never needs the clamp and comes to K - K * (255 - C) / 255.
void CmykToRgb(const unsigned char* cmyk, unsigned char* rgb, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = cmyk[3];
        rgb[0] = static_cast<unsigned char>(k - k * (255 - cmyk[0]) / 255);
        rgb[1] = static_cast<unsigned char>(k - k * (255 - cmyk[1]) / 255);
        rgb[2] = static_cast<unsigned char>(k - k * (255 - cmyk[2]) / 255);
    }
}

class JpegRows final : public RowDecoder {
public:
    explicit JpegRows(ByteInput& input)
    {
        info_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = JumpOut;
        errors_.pub.output_message = IgnoreMessage;
        source_.pub.next_input_byte = nullptr;
        source_.pub.bytes_in_buffer = 0;
        source_.pub.init_source = InitSource;
        source_.pub.fill_input_buffer = FillInput;
        source_.pub.skip_input_data = SkipInput;
        source_.pub.resync_to_restart = jpeg_resync_to_restart;
        source_.pub.term_source = TermSource;
        source_.input = &input;
        source_.readFailed = false;
    }

    ~JpegRows() override { jpeg_destroy_decompress(&info_); }

    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    /// Reads the header; the whole picture's memory is taken only at the
    /// first row, once the caller has seen the size.
    bool Open()
    {
        if (!Create(&info_, errors_.jump)) return Fail();
        info_.src = &source_.pub;
        if (!ReadHeader(&info_, errors_.jump, cmyk_)) return Fail();
        width_ = static_cast<int>(info_.image_width);
        height_ = static_cast<int>(info_.image_height);
        return true;
    }

    bool NextRow(unsigned char* rgb, unsigned char*) override
    {
        if (!error_.empty()) return false;
        if (!started_) {
            if (!StartDecompress(&info_, errors_.jump)) return Fail();
            started_ = true;
            if (cmyk_) cmykRow_.resize(static_cast<std::size_t>(width_) * 4);
        }
        if (!cmyk_) return ReadScanline(&info_, errors_.jump, rgb) || Fail();
        if (!ReadScanline(&info_, errors_.jump, cmykRow_.data())) return Fail();
        CmykToRgb(cmykRow_.data(), rgb, width_);
        return true;
    }

    bool Finish() override
    {
        if (!error_.empty()) return false;
        return FinishDecompress(&info_, errors_.jump) || Fail();
    }

private:
    bool Fail()
    {
        error_ = source_.readFailed ? source_.input->ReadError() : std::string(kDamaged);
        return false;
    }

    jpeg_decompress_struct info_{};
    ErrorJump errors_;
    Source source_;
    bool cmyk_ = false;
    bool started_ = false;
    std::vector<unsigned char> cmykRow_;
};

}  // namespace

OpenedRows OpenJpegRows(ByteInput& input)
{
    OpenedRows opened;
    auto decoder = std::make_unique<JpegRows>(input);
    if (decoder->Open()) opened.decoder = std::move(decoder);
    else opened.error = decoder->Error();
    return opened;
}
