// Files on which the toolkit's decoders (version 3.2) would read or write
// past their buffers, or read memory they never set. The converter refuses
// them as damaged before decoding, or mends them where the picture they
// must give is clear.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class ByteReader;

/// Why decoding this file with the toolkit's decoder for `type` would go
/// wrong, or empty.
wxString DecoderHazard(ByteReader& file, wxBitmapType type);

/// The first picture of an animation, as a file of its own.
struct FirstPicture {
    std::vector<unsigned char> bytes;  ///< empty: the file itself is decoded
    wxString problem;                  ///< why the file is refused, or empty
};

/// What the decoder is given of an animation: only the picture shown. Of a
/// GIF file, the file cut after its first frame, as a single picture: the
/// toolkit's decoder would otherwise decode every frame, each as large as
/// the picture, and take leftovers of one frame's data for further frames.
/// Of an animated cursor (a RIFF file), the icon its first step shows: the
/// toolkit's decoder trusts the counts and indices in the file.
FirstPicture FirstPictureOnly(ByteReader& file);

/// The file rewritten so that the toolkit's decoder for `type` reads only
/// memory it set, and gives the picture it gives wherever its result was
/// already the same on every run; empty when the file needs no mending (or
/// holds more than `maxPixels` pixels, and is refused on its size anyway).
/// Bitmaps, icons and cursors whose palette is shorter than their bits per
/// pixel can index get it padded with black to the full count: the decoder
/// sizes its palette by the count in the header but looks up every index
/// the pixels hold. PCX lines that run short are made whole.
std::vector<unsigned char> MendedForDecoder(ByteReader& file, wxBitmapType type, std::uint64_t maxPixels);
