// Targa: no signature, so tried last and taken only for the image types
// the format defines; the toolkit's decoder is kept from palettes and
// alpha it has made no room for.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "picture_format.h"

namespace {

bool Size(ByteReader& file, DeclaredSize& out)
{
    // No signature: accept only the image types the format defines.
    unsigned char b[18];
    if (!file.ReadAll(0, b, sizeof b) || b[1] > 1) return false;
    const unsigned type = b[2];
    if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
    out = {Le16(b + 12), Le16(b + 14)};
    return true;
}

// The Targa decoder reads a palette entry of any size into four bytes, an
// image's pixels through a palette that is not there, and writes alpha that
// it has not made room for.
std::string Hazard(ByteReader& file)
{
    unsigned char h[18];
    if (!file.ReadAll(0, h, sizeof h)) return std::string();
    const unsigned mapped = h[1], type = h[2], paletteStart = h[3] | h[4] << 8, paletteBits = h[7], bits = h[16];
    if (mapped == 1 && !(paletteBits == 15 || paletteBits == 16 || paletteBits == 24 || paletteBits == 32))
        return "the Targa palette's entries have an impossible size";
    if (mapped == 1 && paletteStart != 0) return "the Targa palette does not start at its first entry";
    const bool indexed = type == 1 || type == 9, rgb = type == 2 || type == 10, grey = type == 3 || type == 11;
    if (indexed && mapped != 1) return "the Targa picture's colours refer to a palette it does not have";
    if ((indexed && bits != 8 && bits != 16) || (rgb && bits != 16 && bits != 24 && bits != 32) ||
        (grey && bits != 8 && bits != 16))
        return "the Targa picture's bits per pixel do not fit its kind";
    const bool alphaMade = mapped == 1 ? (paletteBits == 16 || paletteBits == 32) : (bits == 16 || bits == 32);
    const bool alphaUsed = bits == 16 || (rgb && bits == 32);
    if ((indexed || rgb || grey) && alphaUsed && !alphaMade) return "the Targa picture's transparency has no place";
    return std::string();
}

}  // namespace

const PictureFormat& TgaFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "TGA";
        f.declaredSize = Size;
        f.hazard = Hazard;
        f.toolkitType = wxBITMAP_TYPE_TGA;
        f.extensions = "tga tpic";
        f.mimeTypes = "image/x-tga";
        return f;
    }();
    return format;
}
