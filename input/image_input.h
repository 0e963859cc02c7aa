// Reading a picture held in memory with the toolkit's own readers, with one
// clear reason when it cannot be read: the toolkit module's work, for the
// formats the row readers and the picture modules leave to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/image.h>
#include <wx/string.h>

#include "input_file.h"

struct LoadedImage {
    wxImage image;   ///< valid on success
    InputError error;  ///< on failure: why
    wxString note = wxString();  ///< on success: what the user should know (only the first frame was read), or empty
};

/// Loads an image held in memory, with format detection. An image of more
/// than `maxPixels` pixels is refused, before decoding where its header
/// tells the size.
LoadedImage LoadImageData(const unsigned char* bytes, std::size_t size,
                          std::uint64_t maxPixels = kDefaultMaxPixels,
                          Orientation orientation = Orientation::Upright);
