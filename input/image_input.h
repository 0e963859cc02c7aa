// Reading the input image for the converter, with one clear reason when it
// cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/image.h>
#include <wx/string.h>

#include "input_file.h"

struct LoadedImage {
    wxImage image;   ///< valid on success
    wxString error;  ///< on failure: why, without the file's name
    wxString note = wxString();  ///< on success: what the user should know (only the first frame was read), or empty
    bool overLimit = false;      ///< on failure: larger than the caller's limit, which each program words its own way to change
};

/// Loads `path` ("-" for standard input, read whole) with format detection.
/// An image of more than `maxPixels` pixels is refused, before decoding
/// where its header tells the size.
LoadedImage LoadInputImage(const wxString& path, std::uint64_t maxPixels = kDefaultMaxPixels,
                           Orientation orientation = Orientation::Upright);

/// The same for an image already in memory (standard input is read whole).
LoadedImage LoadImageData(const unsigned char* bytes, std::size_t size,
                          std::uint64_t maxPixels = kDefaultMaxPixels,
                          Orientation orientation = Orientation::Upright);
