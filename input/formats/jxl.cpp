// JPEG XL: told by the signature of its bare codestream or of its ISO media
// container, read by the module murgleimg-jxl.so.
//
// This file is built twice: into the input part, which tells a JPEG XL file
// by its first bytes, and with MURGLE_PICTURE_MODULE into the module, which
// decodes it with libjxl through MurgleDecodeJxl. Built into the programs
// instead (MURGLE_BUILTIN_FORMATS in input/CMakeLists.txt), it is compiled
// once, with MURGLE_BUILTIN_FORMAT, into the input part, both halves, and the
// record points at that function.
#ifndef MURGLE_PICTURE_MODULE

#include <cstring>

#include "picture_format.h"

namespace {

bool Recognise(const unsigned char* head, std::size_t got)
{
    // A bare codestream, or the container's first box: the 12-byte
    // signature box "JXL ".
    return (got >= 2 && head[0] == 0xFF && head[1] == 0x0A) ||
           (got >= 12 && std::memcmp(head, "\0\0\0\x0CJXL \r\n\x87\n", 12) == 0);
}

}  // namespace

#ifdef MURGLE_BUILTIN_FORMAT
extern "C" int MurgleDecodeJxl(const MurglePictureRequest* request, MurglePicture* out);
#endif

const PictureFormat& JxlFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "JPEG XL";
        f.readBy = ReadBy::Module;
        f.recognise = Recognise;
#ifdef MURGLE_BUILTIN_FORMAT
        f.decode = MurgleDecodeJxl;
#else
        f.module = "murgleimg-jxl.so";
#endif
        f.decoder = "the JPEG XL decoder";
        f.packages = "libjxl0.7";
        f.extensions = "jxl";
        f.mimeTypes = "image/jxl";
        return f;
    }();
    return format;
}

#endif
#if defined(MURGLE_PICTURE_MODULE) || defined(MURGLE_BUILTIN_FORMAT)  // the decoder

// The JPEG XL picture module: libjxl decodes to 8-bit RGBA, as djxl does.
// The values are those the file holds, in the colour space it names, as the
// other module formats keep them; only where libjxl would give a lossy
// picture's colours in linear light (whose eight bits look far too dark) are
// they asked for in sRGB. libjxl turns the picture as its header says unless
// the stored orientation is wanted; of an animation, the first frame as the
// animation shows it.
#include <cstring>

#include <jxl/decode.h>

#include "picture_module_support.h"

using namespace picture_module;

namespace {

constexpr char kDamaged[] = "the image data is damaged: the JPEG XL picture cannot be decoded";

struct DecoderOwner {
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    ~DecoderOwner() { if (decoder) JxlDecoderDestroy(decoder); }
};

// The frames an animation shows, counted from their headers alone (no
// pixels are decoded); 0 when they cannot be counted to the end.
unsigned CountFrames(const MurglePictureRequest* request)
{
    DecoderOwner owner;
    JxlDecoder* decoder = owner.decoder;
    if (!decoder || JxlDecoderSubscribeEvents(decoder, JXL_DEC_FRAME) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder, request->bytes, request->size) != JXL_DEC_SUCCESS)
        return 0;
    JxlDecoderCloseInput(decoder);
    for (unsigned frames = 0;;) {
        switch (JxlDecoderProcessInput(decoder)) {
            case JXL_DEC_FRAME: ++frames; break;
            case JXL_DEC_SUCCESS: return frames;
            default: return 0;
        }
    }
}

// sRGB, for a lossy picture that libjxl would otherwise give in linear light.
JxlColorEncoding Srgb(bool grey)
{
    JxlColorEncoding srgb;
    std::memset(&srgb, 0, sizeof srgb);
    srgb.color_space = grey ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    srgb.white_point = JXL_WHITE_POINT_D65;
    srgb.primaries = JXL_PRIMARIES_SRGB;
    srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    return srgb;
}

// A lossy picture (its colours kept by libjxl in a space of its own) comes
// in the colour space its header names; one that names an ICC profile, or
// linear light, is asked for in sRGB.
bool AskForSrgb(JxlDecoder* decoder, const JxlBasicInfo& info)
{
    if (info.uses_original_profile) return true;
    JxlColorEncoding given;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &given) ==
            JXL_DEC_SUCCESS &&
        given.transfer_function != JXL_TRANSFER_FUNCTION_LINEAR)
        return true;
    const JxlColorEncoding srgb = Srgb(info.num_color_channels == 1);
    return JxlDecoderSetPreferredColorProfile(decoder, &srgb) == JXL_DEC_SUCCESS;
}

}  // namespace

extern "C" int MurgleDecodeJxl(const MurglePictureRequest* request, MurglePicture* out)
{
    const JxlSignature signature = JxlSignatureCheck(request->bytes, request->size);
    if (signature != JXL_SIG_CODESTREAM && signature != JXL_SIG_CONTAINER)
        return Fail(out, "the image data is damaged: not a readable JPEG XL header");
    DecoderOwner owner;
    JxlDecoder* decoder = owner.decoder;
    if (!decoder) return Fail(out, kNoMemory);
    // No parallel runner: libjxl decodes in this thread alone.
    if (JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(decoder, request->keepStoredOrientation ? JXL_TRUE : JXL_FALSE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder, request->bytes, request->size) != JXL_DEC_SUCCESS)
        return Fail(out, kNoMemory);
    JxlDecoderCloseInput(decoder);

    JxlBasicInfo info;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder)) {
            case JXL_DEC_BASIC_INFO: {
                if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS) return Fail(out, kDamaged);
                // The size comes as the picture is given: turned, unless its
                // stored orientation is kept.
                const int size = CheckDeclaredSize(request, out, info.xsize, info.ysize);
                if (size != kMurglePictureOk) return size;
                break;
            }
            case JXL_DEC_COLOR_ENCODING:
                if (!AskForSrgb(decoder, info)) return Fail(out, kDamaged);
                break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                const JxlPixelFormat format = {4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
                std::size_t bytes = 0;
                if (JxlDecoderImageOutBufferSize(decoder, &format, &bytes) != JXL_DEC_SUCCESS ||
                    bytes != static_cast<std::size_t>(info.xsize) * info.ysize * 4)
                    return Fail(out, kDamaged);
                if (!AllocatePixels(out, info.xsize, info.ysize)) return Fail(out, kNoMemory);
                if (JxlDecoderSetImageOutBuffer(decoder, &format, out->rgba, bytes) != JXL_DEC_SUCCESS)
                    return Fail(out, kDamaged);
                break;
            }
            case JXL_DEC_FULL_IMAGE: {
                // The first frame is all that is converted.
                out->hasAlpha = info.alpha_bits > 0;
                if (info.have_animation) {
                    const unsigned frames = CountFrames(request);
                    if (frames > 1)
                        std::snprintf(out->message, sizeof out->message,
                                      "an animated JPEG XL picture of %u frames: the first frame is converted", frames);
                }
                return kMurglePictureOk;
            }
            default:
                // An error, a file cut short (all of it was given) or one
                // that ended with no frame.
                return Fail(out, kDamaged);
        }
    }
}

#ifdef MURGLE_PICTURE_MODULE
// What the program looks up in the module (see picture_module.h).
extern "C" __attribute__((visibility("default"))) int MurgleDecodePicture(const MurglePictureRequest* request,
                                                                           MurglePicture* out)
{
    return MurgleDecodeJxl(request, out);
}
#endif

#endif
