// Why a picture could not be opened: one type for every reader, so that
// "not a picture" stays apart from "a picture, but damaged", and each
// program adds its own hint (the converter an option, the window what the
// user can do) to words the input part composes once.
#pragma once

#include <cstdint>
#include <string>

/// The toolkit sizes an image's buffer as width * height * 3 in an int; past
/// this many pixels that overflows, so no limit may go higher.
constexpr std::uint64_t kToolkitMaxPixels = 0x7FFFFFFF / 3;

enum class InputProblem {
    None,
    CannotRead,    ///< the file cannot be opened or read (missing, a directory, a read error)
    NotAPicture,   ///< no reader takes it: not a picture in a format this program reads
    Damaged,       ///< a reader takes it, but its data is broken (or led the decoder astray)
    TooLarge,      ///< it is larger than the limit of pixels
    NeedsModule,   ///< its reader is a module, or needs a library, that is not installed
    OutOfMemory,   ///< there was not enough memory to decode it
};

struct InputError {
    InputProblem what = InputProblem::None;
    std::string message;  ///< the words for the user, without the file's name or any program's hint
    std::uint64_t width = 0, height = 0;  ///< TooLarge: the picture's size, when known
    std::uint64_t limit = 0;              ///< TooLarge: the limit it passed
    bool callersLimit = false;            ///< TooLarge: the limit was the caller's own, which it could raise

    explicit operator bool() const { return what != InputProblem::None; }
};

/// The file's data is broken; `detail` (may be empty) says how.
InputError DamagedError(const std::string& detail = std::string());
/// Decoding needed more memory than there was.
InputError OutOfMemoryError();
/// The file cannot be read, for the reason `why`.
InputError CannotReadError(const std::string& why);
/// No reader takes the file, for the reason `why`.
InputError NotAPictureError(const std::string& why = "not an image in a format this program reads");
/// A picture of `width` x `height` pixels over the limit of `maxPixels`
/// (or over what this program can load at all, when the limit is higher).
InputError TooLargeError(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels);
/// The error a reader or a decoder gave only in words, which are kept: out
/// of memory when they say so, else damaged ("the image data is damaged"
/// when there are none).
InputError ErrorFromWords(const std::string& words);
