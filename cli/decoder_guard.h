// Files on which the toolkit's decoders (version 3.2) would read or write
// past their buffers. The converter refuses them as damaged before decoding.
#pragma once

#include <vector>

#include <wx/string.h>

class ByteReader;

/// Why decoding this file would go wrong, or empty.
wxString DecoderHazard(ByteReader& file);

/// A GIF file cut after its first frame, with its trailer, as a single
/// picture: the picture shown. The toolkit's decoder would otherwise decode
/// every frame of an animation, each as large as the picture, and take
/// leftovers of one frame's data for the next. Empty for other files.
std::vector<unsigned char> FirstGifFrameOnly(ByteReader& file);
