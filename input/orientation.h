// The orientation a photograph's Exif data records: cameras and phones
// store the picture as the sensor saw it and say in a tag how to turn it.
#pragma once

#include <wx/gdicmn.h>

#include "picture.h"

class ByteReader;
class wxImage;

/// The Exif orientation (1 to 8) of a JPEG file's APP1 segment or a PNG
/// file's eXIf chunk; 1 when there is none or it cannot be read.
int StoredOrientation(ByteReader& file, wxBitmapType type);

/// The orientation tag of Exif data (a TIFF structure); 1 when absent.
int ExifOrientation(const unsigned char* tiff, std::size_t size);

/// Turns a picture stored with Exif orientation `orientation` upright.
void TurnUpright(wxImage& image, int orientation);

/// The same for a plain picture: the toolkit's turns and mirrors move
/// pixels without changing them, and so does this.
Picture Upright(const Picture& picture, int orientation);
