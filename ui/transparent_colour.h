// Making one colour of a picture count as background.
#pragma once

class wxImage;

/// Every pixel whose red, green and blue equal the given ones exactly
/// becomes white; alpha is neither compared nor changed.
void WhitenColour(wxImage& picture, unsigned char red, unsigned char green, unsigned char blue);
