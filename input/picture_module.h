// What the input part and a picture module (a library of ours opened only
// when a WebP, AVIF, HEIF, JPEG XL or SVG picture comes) hand each other. Plain C
// types only, so that a module stays a thin layer over its format's library.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct MurglePictureRequest {
    const unsigned char* bytes;  ///< the whole file
    std::size_t size;
    std::uint64_t maxPixels;     ///< a picture declaring more is refused before decoding
    int keepStoredOrientation;   ///< 1: the file's rotation and mirroring are not applied
    std::uint32_t width;         ///< for a drawing: render at this size; 0 for its own size
    std::uint32_t height;
    std::uint64_t renderBudget;  ///< with no size asked, a drawing of more pixels (or too wide to render) at its
                                 ///< own size is not rendered but told (kMurglePictureOwnSize); 0: no such budget
};

enum MurglePictureStatus {
    kMurglePictureOk = 0,
    kMurglePictureFailed = 1,
    kMurglePictureTooLarge = 2,
    kMurglePictureOwnSize = 3,  ///< width and height hold the drawing's own size: ask again with a size to render at
};

struct MurglePicture {
    std::uint32_t width;   ///< on kMurglePictureTooLarge: the declared size
    std::uint32_t height;
    int hasAlpha;
    unsigned char* rgba;   ///< width * height * 4 bytes from malloc or null; the caller frees them, whatever the status
    char message[256];     ///< on failure: why; on success: a note for the user, or empty
};

/// Every module exports this function under the name below. Each format's
/// file defines it as a thin wrapper over a decoder named for the format
/// (MurgleDecodeWebp, ...), which a format built into the programs has its
/// record point at instead.
typedef int (*MurgleDecodePictureFn)(const MurglePictureRequest* request, MurglePicture* out);
}

#define MURGLE_DECODE_PICTURE_SYMBOL "MurgleDecodePicture"

/// A module may also export this function under the name below: it is
/// called once, in the program itself, before the first picture is decoded
/// (each in a process of its own), to do there the work every decoding
/// would repeat, such as reading the font configuration.
typedef void (*MurgleWarmUpFn)(void);
#define MURGLE_WARM_UP_SYMBOL "MurgleWarmUp"
