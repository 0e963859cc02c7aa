/*
 * Encodes a grey picture into a string in memory with libpng, and only then hands the finished
 * bytes to ReplaceFile, so a failed encoding leaves the path untouched.
 */
#include "png_file.h"

#include <string>

#include <png.h>

#include "output_file.h"

namespace {

void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Given a null flush function, libpng would use its own, which takes the string for a FILE.
void Flush(png_structp) {}

}  // namespace

bool WriteGreyPng(const std::string& path, const unsigned char* pixels, int width, int height, std::string* error)
{
    std::string encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        if (error) *error = "not enough memory to encode the picture";
        return false;
    }
    // A libpng error in the calls below jumps back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = "the picture cannot be encoded as PNG";
        return false;
    }
    png_set_write_fn(png, &encoded, Append, Flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The offset is widened before multiplying: row 49999 of width 50000 starts near 2.5 billion,
    // past int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return ReplaceFile(path, encoded.data(), encoded.size(), error);
}
