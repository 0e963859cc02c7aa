// The picture as the window's image view gives it back. The window shows a
// loaded image as a bitmap and converts that bitmap back when a run starts;
// the converter applies the same change so both convert the same pixels.
#pragma once

#include <wx/image.h>

#include "shown_picture.h"

/// `loaded` after a round trip through a bitmap: an image with a mask comes
/// back with its hidden pixels painted (1, 2, 3) and that as its mask
/// colour; colours and alpha are otherwise kept exactly.
wxImage AsShownInWindow(const wxImage& loaded);
