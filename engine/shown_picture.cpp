#include "shown_picture.h"

void PaintHiddenAsShown(Picture& picture)
{
    if (!picture.hasMask) return;
    const unsigned char r = picture.maskRed, g = picture.maskGreen, b = picture.maskBlue;
    unsigned char* p = picture.rgb.data();
    for (std::size_t i = 0, n = picture.Pixels(); i < n; ++i, p += 3)
        if (p[0] == r && p[1] == g && p[2] == b) {
            p[0] = kShownMaskRed;
            p[1] = kShownMaskGreen;
            p[2] = kShownMaskBlue;
        }
    picture.maskRed = kShownMaskRed;
    picture.maskGreen = kShownMaskGreen;
    picture.maskBlue = kShownMaskBlue;
}
