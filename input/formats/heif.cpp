// HEIC / HEIF: an ISO media file of a HEIF brand (tried after AVIF), read by
// the module murgleimg-heif.so.
//
// This file is built twice: into the input part, which tells a HEIF file by
// its first bytes, and with MURGLE_PICTURE_MODULE into the module, which
// decodes it with libheif through MurgleDecodeHeif. Built into the programs
// instead (MURGLE_BUILTIN_FORMATS in input/CMakeLists.txt), it is compiled
// once, with MURGLE_BUILTIN_FORMAT, into the input part, both halves, and the
// record points at that function.
#ifndef MURGLE_PICTURE_MODULE

#include <cstring>
#include <string>

#include "iso_brands.h"
#include "picture_format.h"

namespace {

bool Recognise(const unsigned char* head, std::size_t got)
{
    if (!StartsWithFtyp(head, got)) return false;
    return HasBrand(head, 12, kHevcBrands) || HasBrand(head, FtypSize(head, got), kHeifBrands);
}

}  // namespace

#ifdef MURGLE_BUILTIN_FORMAT
extern "C" int MurgleDecodeHeif(const MurglePictureRequest* request, MurglePicture* out);
#endif

const PictureFormat& HeifFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "HEIF";
        f.readBy = ReadBy::Module;
        f.recognise = Recognise;
#ifdef MURGLE_BUILTIN_FORMAT
        f.decode = MurgleDecodeHeif;
#else
        f.module = "murgleimg-heif.so";
#endif
        f.decoder = "the HEIF decoder";
        f.packages = "libheif1";
        f.extensions = "heic heif";
        f.mimeTypes = "image/heic image/heif";
        return f;
    }();
    return format;
}

#endif
#if defined(MURGLE_PICTURE_MODULE) || defined(MURGLE_BUILTIN_FORMAT)  // the decoder

// The HEIF picture module: libheif decodes the primary image with the
// transformations the file asks for, as heif-convert does.
#include <cstring>

#include <libheif/heif.h>

#include "picture_module_support.h"

using namespace picture_module;

namespace {

template <typename T, auto Release>
struct Owned {
    T* p = nullptr;
    ~Owned() { if (p) Release(p); }
};

int Failed(MurglePicture* out, const heif_error& error)
{
    std::snprintf(out->message, sizeof out->message, "the image data is damaged: %s", error.message);
    return kMurglePictureFailed;
}

}  // namespace

extern "C" int MurgleDecodeHeif(const MurglePictureRequest* request, MurglePicture* out)
{
    Owned<heif_context, heif_context_free> context;
    context.p = heif_context_alloc();
    if (!context.p) return Fail(out, kNoMemory);
    heif_error error = heif_context_read_from_memory_without_copy(context.p, request->bytes, request->size, nullptr);
    if (error.code != heif_error_Ok) return Failed(out, error);
    Owned<heif_image_handle, heif_image_handle_release> handle;
    error = heif_context_get_primary_image_handle(context.p, &handle.p);
    if (error.code != heif_error_Ok) return Failed(out, error);
    const int size = CheckDeclaredSize(request, out, static_cast<std::uint32_t>(heif_image_handle_get_width(handle.p)),
                                       static_cast<std::uint32_t>(heif_image_handle_get_height(handle.p)));
    if (size != kMurglePictureOk) return size;

    const bool alpha = heif_image_handle_has_alpha_channel(handle.p);
    Owned<heif_decoding_options, heif_decoding_options_free> options;
    options.p = heif_decoding_options_alloc();
    if (!options.p) return Fail(out, kNoMemory);
    options.p->ignore_transformations = request->keepStoredOrientation ? 1 : 0;
    Owned<heif_image, heif_image_release> image;
    error = heif_decode_image(handle.p, &image.p, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.p);
    if (error.code != heif_error_Ok) return Failed(out, error);
    const int width = heif_image_get_width(image.p, heif_channel_interleaved);
    const int height = heif_image_get_height(image.p, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.p, heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0) return Fail(out, "the image data is damaged: no pixels were decoded");
    const int again = CheckDeclaredSize(request, out, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (again != kMurglePictureOk) return again;
    if (!AllocatePixels(out, width, height)) return Fail(out, kNoMemory);
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + static_cast<std::size_t>(y) * stride;
        unsigned char* to = out->rgba + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, from += channels, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = alpha ? from[3] : 255;
        }
    }
    out->hasAlpha = alpha;
    return kMurglePictureOk;
}

#ifdef MURGLE_PICTURE_MODULE
// What the program looks up in the module (see picture_module.h).
extern "C" __attribute__((visibility("default"))) int MurgleDecodePicture(const MurglePictureRequest* request,
                                                                           MurglePicture* out)
{
    return MurgleDecodeHeif(request, out);
}
#endif

#endif
