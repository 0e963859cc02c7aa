// The picture the window's image view gives back, for plain pictures: see
// shown_image.h. The converter hands the run the same pixels.
#pragma once

#include "picture.h"

/// Colour the toolkit's bitmap round trip paints the pixels a mask hides.
constexpr unsigned char kShownMaskRed = 1, kShownMaskGreen = 2, kShownMaskBlue = 3;

/// Paints the `pixels` RGB pixels of colour (r, g, b) in (1, 2, 3).
void PaintHiddenPixels(unsigned char* rgb, std::size_t pixels, unsigned char r, unsigned char g, unsigned char b);

/// Paints the pixels of the mask colour (1, 2, 3) and makes that the mask
/// colour; a picture without a mask is left as it is.
void PaintHiddenAsShown(Picture& picture);
