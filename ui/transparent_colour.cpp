/*
 * Overwrites every pixel of one exact colour with white, directly in the image's own bytes.
 */
#include "transparent_colour.h"

#include <cstddef>

#include <wx/image.h>

void WhitenColour(wxImage& picture, unsigned char red, unsigned char green, unsigned char blue)
{
    if (!picture.IsOk()) return;
    unsigned char* pixel = picture.GetData();
    // Widened before multiplying, so a large picture's count does not overflow an int.
    const std::size_t count = static_cast<std::size_t>(picture.GetWidth()) * picture.GetHeight();
    for (std::size_t i = 0; i < count; ++i, pixel += 3) {
        if (pixel[0] == red && pixel[1] == green && pixel[2] == blue) pixel[0] = pixel[1] = pixel[2] = 255;
    }
}
