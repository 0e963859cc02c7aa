// The orientation a photograph's Exif data records: cameras and phones
// store the picture as the sensor saw it and say in a tag how to turn it.
// JPEG files hold Exif data in an APP1 segment, PNG files in an eXIf chunk.
#pragma once

#include <cstddef>

/// The orientation tag (1 to 8) of Exif data (a TIFF structure); 1 when
/// absent or out of range.
int ExifOrientation(const unsigned char* tiff, std::size_t size);

/// Exif data lives in one JPEG segment or one PNG chunk; larger is no Exif.
constexpr std::size_t kMaxExif = 1 << 16;
