/*
 * Recolours a picture's masked pixels in place, walking packed RGB triples.
 */
#include "shown_picture.h"

void PaintHiddenPixels(unsigned char* rgb, std::size_t pixels, unsigned char r, unsigned char g, unsigned char b)
{
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3)
        if (rgb[0] == r && rgb[1] == g && rgb[2] == b) {
            rgb[0] = kShownMaskRed;
            rgb[1] = kShownMaskGreen;
            rgb[2] = kShownMaskBlue;
        }
}

void PaintHiddenAsShown(Picture& picture)
{
    if (!picture.hasMask) return;
    PaintHiddenPixels(picture.rgb.data(), picture.Pixels(), picture.maskRed, picture.maskGreen, picture.maskBlue);
    // The mask colour changes only after the painting, which needs the old one to find the hidden
    // pixels.
    picture.maskRed = kShownMaskRed;
    picture.maskGreen = kShownMaskGreen;
    picture.maskBlue = kShownMaskBlue;
}
