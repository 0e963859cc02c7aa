// The loaded picture laid over white and, when asked, scaled by exact area
// averaging: the first passes of the preparation, done in one pass over the
// loaded picture, row by row.
#pragma once

#include "picture_rows.h"

#include "prepared_size.h"

/// One channel of a pixel of alpha `alpha` laid over white, rounded to nearest:
/// (c * a + 255 * (255 - a) + 127) / 255.
inline unsigned char OverWhite(unsigned char channel, unsigned char alpha)
{
    return static_cast<unsigned char>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

/// `picture` as opaque RGB of `size` pixels: every pixel laid over white
/// (alpha composited, a mask's hidden pixels white), then each new pixel
/// the mean of the source area it covers, weighted by the share of each
/// source pixel inside it, rounded half up. Enlarging uses the same rule
/// (area-weighted interpolation: a new pixel that straddles two source
/// pixels mixes them by how much of each it covers). The picture's rows are
/// read once, top to bottom, so a picture still being decoded is scaled as
/// it arrives.
Picture OverWhiteScaled(PictureRows& picture, PictureSize size);
