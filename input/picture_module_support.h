// Helpers for the picture modules' side of picture_module.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "picture_module.h"

namespace picture_module {

inline int Fail(MurglePicture* out, const char* why)
{
    std::snprintf(out->message, sizeof out->message, "%s", why);
    return kMurglePictureFailed;
}

/// Refuses a declared size over the limit (or an empty one) before anything is decoded.
inline int CheckDeclaredSize(const MurglePictureRequest* request, MurglePicture* out, std::uint64_t width,
                             std::uint64_t height)
{
    if (width == 0 || height == 0) return Fail(out, "the image data is damaged: it declares no pixels");
    if (width * height > request->maxPixels || width > 0xFFFFFFFFu || height > 0xFFFFFFFFu) {
        out->width = static_cast<std::uint32_t>(width > 0xFFFFFFFFu ? 0xFFFFFFFFu : width);
        out->height = static_cast<std::uint32_t>(height > 0xFFFFFFFFu ? 0xFFFFFFFFu : height);
        return kMurglePictureTooLarge;
    }
    return kMurglePictureOk;
}

/// The picture's pixel buffer, after its size was checked.
inline bool AllocatePixels(MurglePicture* out, std::uint32_t width, std::uint32_t height)
{
    out->width = width;
    out->height = height;
    out->rgba = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    return out->rgba != nullptr;
}

constexpr char kNoMemory[] = "not enough memory to load this image";

}  // namespace picture_module
