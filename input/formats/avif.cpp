// AVIF: an ISO media file of an AVIF brand, read by the module
// murgleimg-avif.so.
//
// This file is built twice: into the input part, which tells an AVIF file by
// its first bytes, and with MURGLE_PICTURE_MODULE into the module, which
// decodes it with libavif through MurgleDecodeAvif. Built into the programs
// instead (MURGLE_BUILTIN_FORMATS in input/CMakeLists.txt), it is compiled
// once, with MURGLE_BUILTIN_FORMAT, into the input part, both halves, and the
// record points at that function.
#ifndef MURGLE_PICTURE_MODULE

#include <cstring>
#include <string>

#include "iso_brands.h"
#include "picture_format.h"

namespace {

// A major brand of AVIF, or of HEVC, decides; else any AVIF brand among the
// compatible ones (HEIF, tried next, takes the rest).
bool Recognise(const unsigned char* head, std::size_t got)
{
    if (!StartsWithFtyp(head, got)) return false;
    if (HasBrand(head, 12, kAvifBrands)) return true;
    if (HasBrand(head, 12, kHevcBrands)) return false;
    return HasBrand(head, FtypSize(head, got), kAvifBrands);
}

}  // namespace

#ifdef MURGLE_BUILTIN_FORMAT
extern "C" int MurgleDecodeAvif(const MurglePictureRequest* request, MurglePicture* out);
#endif

const PictureFormat& AvifFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "AVIF";
        f.readBy = ReadBy::Module;
        f.recognise = Recognise;
#ifdef MURGLE_BUILTIN_FORMAT
        f.decode = MurgleDecodeAvif;
#else
        f.module = "murgleimg-avif.so";
#endif
        f.decoder = "the AVIF decoder";
        f.packages = "libavif15";
        f.extensions = "avif";
        f.mimeTypes = "image/avif";
        return f;
    }();
    return format;
}

#endif
#if defined(MURGLE_PICTURE_MODULE) || defined(MURGLE_BUILTIN_FORMAT)  // the decoder

// The AVIF picture module: libavif decodes with its default conversion to
// RGB, as avifdec does (of an animation, the first frame), then turns the
// picture as its irot and imir boxes say (libavif leaves that to its callers).
#include <cstring>
#include <vector>

#include <avif/avif.h>

#include "picture_module_support.h"

using namespace picture_module;

namespace {

struct DecoderOwner {
    avifDecoder* decoder = avifDecoderCreate();
    ~DecoderOwner() { if (decoder) avifDecoderDestroy(decoder); }
};

// Rotates the picture a quarter turn anticlockwise, in place of its buffer.
bool QuarterTurnAnticlockwise(MurglePicture* out)
{
    const std::uint32_t w = out->width, h = out->height;
    auto* turned = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    if (!turned) return false;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            std::memcpy(turned + (static_cast<std::size_t>(w - 1 - x) * h + y) * 4,
                        out->rgba + (static_cast<std::size_t>(y) * w + x) * 4, 4);
    std::free(out->rgba);
    out->rgba = turned;
    out->width = h;
    out->height = w;
    return true;
}

void MirrorLeftRight(MurglePicture* out)
{
    for (std::uint32_t y = 0; y < out->height; ++y) {
        unsigned char* row = out->rgba + static_cast<std::size_t>(y) * out->width * 4;
        for (std::uint32_t a = 0, b = out->width - 1; a < b; ++a, --b)
            for (int c = 0; c < 4; ++c) std::swap(row[a * 4 + c], row[b * 4 + c]);
    }
}

void MirrorTopBottom(MurglePicture* out)
{
    const std::size_t stride = static_cast<std::size_t>(out->width) * 4;
    std::vector<unsigned char> row(stride);
    for (std::uint32_t a = 0, b = out->height - 1; a < b; ++a, --b) {
        std::memcpy(row.data(), out->rgba + a * stride, stride);
        std::memcpy(out->rgba + a * stride, out->rgba + b * stride, stride);
        std::memcpy(out->rgba + b * stride, row.data(), stride);
    }
}

// The rotation comes before the mirroring, as the HEIF container orders them.
bool TurnAsStored(const avifImage* image, MurglePicture* out)
{
    if (image->transformFlags & AVIF_TRANSFORM_IROT)
        for (int turn = 0; turn < (image->irot.angle & 3); ++turn)
            if (!QuarterTurnAnticlockwise(out)) return false;
    if (image->transformFlags & AVIF_TRANSFORM_IMIR) {
        if (image->imir.mode == 0) MirrorTopBottom(out);
        else MirrorLeftRight(out);
    }
    return true;
}

}  // namespace

extern "C" int MurgleDecodeAvif(const MurglePictureRequest* request, MurglePicture* out)
{
    DecoderOwner owner;
    avifDecoder* decoder = owner.decoder;
    if (!decoder) return Fail(out, kNoMemory);
    decoder->maxThreads = 1;
    if (avifDecoderSetIOMemory(decoder, request->bytes, request->size) != AVIF_RESULT_OK)
        return Fail(out, kNoMemory);
    avifResult result = avifDecoderParse(decoder);
    if (result == AVIF_RESULT_OK) {
        const int size = CheckDeclaredSize(request, out, decoder->image->width, decoder->image->height);
        if (size != kMurglePictureOk) return size;
        result = avifDecoderNextImage(decoder);
    }
    if (result != AVIF_RESULT_OK) {
        std::snprintf(out->message, sizeof out->message, "the image data is damaged: %s", avifResultToString(result));
        return kMurglePictureFailed;
    }
    avifImage* image = decoder->image;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    if (!AllocatePixels(out, image->width, image->height)) return Fail(out, kNoMemory);
    rgb.pixels = out->rgba;
    rgb.rowBytes = image->width * 4;
    result = avifImageYUVToRGB(image, &rgb);
    if (result != AVIF_RESULT_OK) {
        std::snprintf(out->message, sizeof out->message, "the image data is damaged: %s", avifResultToString(result));
        return kMurglePictureFailed;
    }
    out->hasAlpha = image->alphaPlane != nullptr;
    if (!request->keepStoredOrientation && !TurnAsStored(image, out)) return Fail(out, kNoMemory);
    if (decoder->imageCount > 1)
        std::snprintf(out->message, sizeof out->message,
                      "an animated AVIF picture of %d frames: the first frame is converted", decoder->imageCount);
    return kMurglePictureOk;
}

#ifdef MURGLE_PICTURE_MODULE
// What the program looks up in the module (see picture_module.h).
extern "C" __attribute__((visibility("default"))) int MurgleDecodePicture(const MurglePictureRequest* request,
                                                                           MurglePicture* out)
{
    return MurgleDecodeAvif(request, out);
}
#endif

#endif
