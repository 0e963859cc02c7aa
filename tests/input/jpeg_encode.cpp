/*
 * Draws a fixed pattern for a layout and compresses it with libjpeg into a JPEG held in memory.
 * The noise starts from the same seed each time, so equal layouts start from equal pixels. A
 * libjpeg error jumps back into the compressing function, which reports failure, and the caller
 * then gets an empty result. The output buffer is allocated by libjpeg, copied and then freed.
 */
#include "jpeg_encode.h"

#include <csetjmp>
#include <cstdlib>

namespace {

using Bytes = std::vector<unsigned char>;

// The libjpeg part comes first, so a pointer to it can be cast back to the whole struct.
struct EncodeJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// error_exit must not return to libjpeg, and its default ends the process.
void EncodeFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<EncodeJump*>(info->err)->jump, 1);
}

// Gradients, hard edges and noise, so that every DCT coefficient and every
// upsampling step shows in the pixels.
Bytes Pattern(int width, int height, int channels)
{
    Bytes pixels(static_cast<std::size_t>(width) * height * channels);
    unsigned noise = 12345;
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                noise = noise * 1103515245u + 12345u;
                // For x = 5, y = 0, c = 0 the edge is 90, so the value is 15 + 90 plus noise of 0
                // to 31.
                const int edge = ((x / 5 + y / 3 + c) & 1) * 90;
                pixels[i++] = static_cast<unsigned char>((x * (3 + c) + y * (5 - c) + edge + (noise >> 27)) & 255);
            }
        }
    }
    return pixels;
}

// Both end up with what libjpeg wrote, or empty when it refused the layout.
bool Compress(const Layout& layout, const Bytes& pixels, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info;
    EncodeJump errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = EncodeFailed;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(layout.width);
    info.image_height = static_cast<JDIMENSION>(layout.height);
    info.in_color_space = layout.input;
    info.input_components = layout.input == JCS_GRAYSCALE ? 1 : layout.input == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&info);
    if (layout.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, layout.stored);
    jpeg_set_quality(&info, 90, TRUE);
    // Comes after the defaults and the colour space, since both set the sampling factors.
    for (std::size_t c = 0; c < layout.sampling.size(); ++c) {
        info.comp_info[c].h_samp_factor = layout.sampling[c].h;
        info.comp_info[c].v_samp_factor = layout.sampling[c].v;
    }
    info.restart_interval = layout.restartMcus;
    // When above zero, this takes precedence over restart_interval.
    info.restart_in_rows = layout.restartRows;
    info.arith_code = layout.arithmetic ? TRUE : FALSE;
    if (layout.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Markers are only accepted between the start and the first row.
    for (const auto& marker : layout.markers)
        jpeg_write_marker(&info, marker.first, reinterpret_cast<const JOCTET*>(marker.second.data()),
                          static_cast<unsigned>(marker.second.size()));
    const std::size_t stride = static_cast<std::size_t>(layout.width) * info.input_components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[info.next_scanline * stride]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

Bytes EncodeJpeg(const Layout& layout)
{
    // Has to agree with input_components, from which Compress works out its stride.
    const int channels = layout.input == JCS_GRAYSCALE ? 1 : layout.input == JCS_CMYK ? 4 : 3;
    const Bytes pixels = Pattern(layout.width, layout.height, channels);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    Bytes file;
    if (Compress(layout, pixels, &out, &size)) file.assign(out, out + size);
    std::free(out);
    return file;
}

