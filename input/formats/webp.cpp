// WebP: told by its RIFF header, read by the module murgleimg-webp.so.
//
// This file is built twice: into the input part, which tells a WebP file by
// its first bytes, and with MURGLE_PICTURE_MODULE into the module, which
// decodes it with libwebp through MurgleDecodeWebp. Built into the programs
// instead (MURGLE_BUILTIN_FORMATS in input/CMakeLists.txt), it is compiled
// once, with MURGLE_BUILTIN_FORMAT, into the input part, both halves, and the
// record points at that function.
#ifndef MURGLE_PICTURE_MODULE

#include <cstring>
#include <string>

#include "picture_format.h"

namespace {

bool Recognise(const unsigned char* head, std::size_t got)
{
    return got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

}  // namespace

#ifdef MURGLE_BUILTIN_FORMAT
extern "C" int MurgleDecodeWebp(const MurglePictureRequest* request, MurglePicture* out);
#endif

const PictureFormat& WebpFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "WebP";
        f.readBy = ReadBy::Module;
        f.recognise = Recognise;
#ifdef MURGLE_BUILTIN_FORMAT
        f.decode = MurgleDecodeWebp;
#else
        f.module = "murgleimg-webp.so";
#endif
        f.decoder = "the WebP decoder";
        f.packages = "libwebp7 libwebpdemux2";
        f.extensions = "webp";
        f.mimeTypes = "image/webp";
        return f;
    }();
    return format;
}

#endif
#if defined(MURGLE_PICTURE_MODULE) || defined(MURGLE_BUILTIN_FORMAT)  // the decoder

// The WebP picture module: libwebp decodes, as dwebp does; of an animation,
// the first frame as the animation shows it.
#include <cstring>

#include <webp/decode.h>
#include <webp/demux.h>

#include "picture_module_support.h"

using namespace picture_module;

namespace {

int DecodeFirstFrame(const MurglePictureRequest* request, MurglePicture* out)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return Fail(out, "the WebP library is too old");
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data = {request->bytes, request->size};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return Fail(out, "the image data is damaged: the WebP animation cannot be read");
    WebPAnimInfo info;
    uint8_t* frame = nullptr;
    int timestamp = 0;
    int status = kMurglePictureOk;
    if (!WebPAnimDecoderGetInfo(decoder, &info)) {
        status = Fail(out, "the image data is damaged: the WebP animation cannot be read");
    } else if ((status = CheckDeclaredSize(request, out, info.canvas_width, info.canvas_height)) == kMurglePictureOk) {
        if (!WebPAnimDecoderGetNext(decoder, &frame, &timestamp)) {
            status = Fail(out, "the image data is damaged: the first frame of the WebP animation cannot be decoded");
        } else if (!AllocatePixels(out, info.canvas_width, info.canvas_height)) {
            status = Fail(out, kNoMemory);
        } else {
            std::memcpy(out->rgba, frame, static_cast<std::size_t>(info.canvas_width) * info.canvas_height * 4);
            out->hasAlpha = 1;
            std::snprintf(out->message, sizeof out->message,
                          "an animated WebP picture of %u frames: the first frame is converted", info.frame_count);
        }
    }
    WebPAnimDecoderDelete(decoder);
    return status;
}

}  // namespace

extern "C" int MurgleDecodeWebp(const MurglePictureRequest* request, MurglePicture* out)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(request->bytes, request->size, &features) != VP8_STATUS_OK)
        return Fail(out, "the image data is damaged: not a readable WebP header");
    if (features.has_animation) return DecodeFirstFrame(request, out);
    const int size = CheckDeclaredSize(request, out, features.width, features.height);
    if (size != kMurglePictureOk) return size;
    if (!AllocatePixels(out, features.width, features.height)) return Fail(out, kNoMemory);
    const int stride = features.width * 4;
    if (!WebPDecodeRGBAInto(request->bytes, request->size, out->rgba,
                            static_cast<std::size_t>(stride) * features.height, stride))
        return Fail(out, "the image data is damaged: the WebP picture cannot be decoded");
    out->hasAlpha = features.has_alpha;
    return kMurglePictureOk;
}

#ifdef MURGLE_PICTURE_MODULE
// What the program looks up in the module (see picture_module.h).
extern "C" __attribute__((visibility("default"))) int MurgleDecodePicture(const MurglePictureRequest* request,
                                                                           MurglePicture* out)
{
    return MurgleDecodeWebp(request, out);
}
#endif

#endif
