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

/// A bitmap file whose palette is shorter than its bits per pixel can
/// index, with the palette padded with black to the full count; empty for
/// any other file. The toolkit's decoder sizes its palette by the count in
/// the header but looks up every index the pixels hold, so an index past a
/// short palette would read memory outside it and give a different picture
/// from run to run.
std::vector<unsigned char> BitmapWithFullPalette(ByteReader& file);
