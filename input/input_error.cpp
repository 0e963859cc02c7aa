/*
 * Builds the InputError values that report why a picture could not be opened, pairing each problem
 * kind with words for the user. The builders share no state and leave the file's name out.
 * ErrorFromWords sorts failures that arrive only as text and falls back on DamagedError when there
 * is none.
 */
#include "input_error.h"

#include <cstdio>
#include <string>

#include "sandboxed_decode.h"

namespace {

// The format must hold exactly three %llu, to match the casts. Both messages below fit in 160
// characters even with three 20-digit numbers; a longer one would be cut.
std::string Sized(const char* format, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
                  static_cast<unsigned long long>(c));
    return text;
}

}  // namespace

InputError DamagedError(const std::string& detail)
{
    InputError error;
    error.what = InputProblem::Damaged;
    error.message = detail.empty() ? "the image data is damaged" : "the image data is damaged: " + detail;
    return error;
}

InputError OutOfMemoryError()
{
    InputError error;
    error.what = InputProblem::OutOfMemory;
    error.message = "not enough memory to load this image";
    return error;
}

InputError CannotReadError(const std::string& why)
{
    InputError error;
    error.what = InputProblem::CannotRead;
    error.message = why;
    return error;
}

InputError NotAPictureError(const std::string& why)
{
    InputError error;
    error.what = InputProblem::NotAPicture;
    error.message = why;
    return error;
}

InputError TooLargeError(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    InputError error;
    error.what = InputProblem::TooLarge;
    error.width = width;
    error.height = height;
    // A maxPixels equal to kToolkitMaxPixels (715827882) still counts as the caller's; above it,
    // limit and message give the toolkit's cap instead.
    error.callersLimit = maxPixels <= kToolkitMaxPixels;
    error.limit = error.callersLimit ? maxPixels : kToolkitMaxPixels;
    error.message = error.callersLimit
                        ? Sized("the image is %llu x %llu pixels, more than the limit of %llu pixels", width, height,
                                maxPixels)
                        : Sized("the image is %llu x %llu pixels, more than the %llu pixels this program can load",
                                width, height, kToolkitMaxPixels);
    return error;
}

InputError ErrorFromWords(const std::string& words)
{
    if (words.empty()) return DamagedError();
    InputError error;
    // Only the kind is judged from the text; the words themselves are kept unchanged.
    error.what = SaysOutOfMemory(words) ? InputProblem::OutOfMemory : InputProblem::Damaged;
    error.message = words;
    return error;
}
