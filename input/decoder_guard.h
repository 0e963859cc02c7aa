// Files on which the toolkit's decoders (version 3.2) would read or write
// past their buffers. The converter refuses them as damaged before decoding.
#pragma once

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

/// A bitmap whose palette is shorter than its pixel values can reach, with
/// the palette filled up with black to its full length; empty when the file
/// needs no change. The toolkit's decoder reads a missing entry from memory
/// past the palette: a program that has decoded nothing before finds black
/// there, one that has (as when pictures are converted side by side) finds
/// anything, so the same file would give different pictures.
std::vector<unsigned char> BmpWithWholePalette(ByteReader& file);
