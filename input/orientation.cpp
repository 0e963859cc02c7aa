/*
 * Builds a turned or mirrored copy of a picture by walking the pixels of the result and working
 * out which stored pixel lands on each one, so colour and opacity move together and no pixel of
 * the result is left unset.
 */
#include "orientation.h"

#include <algorithm>

Picture Upright(const Picture& picture, int orientation)
{
    // 1 means stored upright already; numbers outside 1 to 8 are treated alike and give an
    // unchanged copy.
    if (orientation < 2 || orientation > 8) return picture;
    // Where the pixel at (x, y) of the upright picture is stored.
    const int w = picture.width, h = picture.height;
    const bool onSide = orientation >= 5;
    Picture upright(onSide ? h : w, onSide ? w : h);
    if (picture.HasAlpha()) upright.alpha.resize(upright.Pixels());
    upright.hasMask = picture.hasMask;
    upright.maskRed = picture.maskRed;
    upright.maskGreen = picture.maskGreen;
    upright.maskBlue = picture.maskBlue;
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            // With w = 4 and h = 3 the result is 3 wide and 4 high; its pixel (0, 0) comes from sx
            // = 0, sy = 2, the stored bottom left.
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            }
            const std::size_t from = static_cast<std::size_t>(sy) * w + sx;
            const std::size_t to = static_cast<std::size_t>(y) * upright.width + x;
            std::copy_n(picture.rgb.data() + from * 3, 3, upright.rgb.data() + to * 3);
            if (picture.HasAlpha()) upright.alpha[to] = picture.alpha[from];
        }
    }
    return upright;
}
