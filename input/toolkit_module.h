// What the converter and its toolkit module (a library of ours that reads
// pictures with the toolkit's own readers, opened only when such a picture
// comes) hand each other. The module links the toolkit's GUI library, and
// with it GTK, which the converter itself never loads for PNG and JPEG.
// Plain C types only, as between the program and every picture module.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

/// Where the module hands its result: functions of the program's, which
/// copy what they are given before they return. Exactly one of `picture`
/// and `error` is called.
struct MurgleToolkitResult {
    void* context;  ///< the program's, handed back to each function
    /// The picture read: `rgb` (width * height * 3 bytes), `alpha` (width *
    /// height bytes, or null), and its mask colour when `hasMask`.
    void (*picture)(void* context, std::uint32_t width, std::uint32_t height, const unsigned char* rgb,
                    const unsigned char* alpha, int hasMask, const unsigned char* maskColour);
    /// What the user should know of the picture read (UTF-8), before `picture`.
    void (*note)(void* context, const char* note);
    /// Why the picture could not be read: `problem` is an InputProblem's
    /// value and `message` its words (UTF-8); a picture too large gives its
    /// size and the limit it passed.
    void (*error)(void* context, int problem, const char* message, std::uint64_t width, std::uint64_t height,
                  std::uint64_t limit, int callersLimit);
};

/// Reads a whole file held in memory as the window reads it; `upright`: the
/// turn the file records is applied.
typedef void (*MurgleReadWithToolkitFn)(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                                        int upright, const MurgleToolkitResult* result);
}

#define MURGLE_READ_WITH_TOOLKIT_SYMBOL "MurgleReadWithToolkit"
#define MURGLE_TOOLKIT_MODULE_FILE "murgleimg-toolkit.so"
/// The Debian package of the toolkit's GUI library, which the module links.
#define MURGLE_TOOLKIT_PACKAGES "libwxgtk3.2-1"
