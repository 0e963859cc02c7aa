// Turning a picture upright from the orientation its file records (1 to 8,
// as Exif numbers them; each format reads its own, see formats/).
#pragma once

#include "picture.h"

class wxImage;

/// Turns a picture stored with Exif orientation `orientation` upright.
void TurnUpright(wxImage& image, int orientation);

/// The same for a plain picture: the toolkit's turns and mirrors move
/// pixels without changing them, and so does this.
Picture Upright(const Picture& picture, int orientation);
