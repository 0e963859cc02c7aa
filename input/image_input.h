// Reading the input image for the converter, with one clear reason when it
// cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/image.h>
#include <wx/string.h>

struct LoadedImage {
    wxImage image;   ///< valid on success
    wxString error;  ///< on failure: why, without the file's name
    wxString note = wxString();  ///< on success: what the user should know (only the first frame was read), or empty
};

/// How a picture whose file records its orientation (a photograph's Exif
/// tag, a HEIF or AVIF file's rotation and mirroring) is handed on.
enum class Orientation { Upright, AsStored };

/// Images of more pixels than this are refused unless asked otherwise.
constexpr std::uint64_t kDefaultMaxPixels = 200000000;

/// Loads `path` ("-" for standard input, read whole) with format detection.
/// An image of more than `maxPixels` pixels is refused, before decoding
/// where its header tells the size.
LoadedImage LoadInputImage(const wxString& path, std::uint64_t maxPixels = kDefaultMaxPixels,
                           Orientation orientation = Orientation::Upright);

/// The same for an image already in memory (standard input is read whole).
LoadedImage LoadImageData(const unsigned char* bytes, std::size_t size,
                          std::uint64_t maxPixels = kDefaultMaxPixels,
                          Orientation orientation = Orientation::Upright);

/// The message for an image over the limit.
wxString TooLargeMessage(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels);

/// How messages name the input: the path, or "standard input".
wxString InputDisplayName(const wxString& path);
