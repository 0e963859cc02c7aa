// The formats in the order they are tried, and what is asked of a file
// through them: which format it is, the size it declares, the turn it
// records, and the guards around the toolkit's decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture_format.h"

/// Every format this program reads, in the order they are tried.
const std::vector<const PictureFormat*>& PictureFormats();

/// The format of that name (as PictureFormat::name), or null.
const PictureFormat* FormatNamed(const std::string& name);

/// A format's place in that table.
std::size_t FormatIndex(const PictureFormat& format);

/// The first format read by `readBy` that takes a file of these first
/// bytes, or null.
const PictureFormat* RecogniseFormat(const unsigned char* head, std::size_t size, ReadBy readBy);

/// The same for a file read from its start.
const PictureFormat* RecogniseFormat(ByteReader& file, ReadBy readBy);

/// The format the toolkit's handler of bitmap type `type` reads, or null.
const PictureFormat* FormatOfToolkitType(int type);

/// The size declared by the file of any format that declares one, tried in
/// the order the toolkit tries its handlers where two could claim a file;
/// false for other formats or a header cut short.
bool ReadDeclaredSize(ByteReader& file, DeclaredSize& out);

/// The Exif orientation (1 to 8) the file of `format` records; 1 when there
/// is none or it cannot be read.
int StoredOrientation(ByteReader& file, const PictureFormat* format);

/// What the user should know of a picture of `format` that was read, or
/// empty.
std::string FormatNote(ByteReader& file, const PictureFormat* format);

/// Why decoding this file with the toolkit's handler of bitmap type `type`
/// would go wrong, or empty.
std::string DecoderHazard(ByteReader& file, int type);

/// What the toolkit's decoder is given of an animation: only the picture
/// shown (see each format's firstPicture).
FirstPicture FirstPictureOnly(ByteReader& file);

/// The file rewritten so that the toolkit's decoder of bitmap type `type`
/// reads only memory it set, and gives the picture it gives wherever its
/// result was already the same on every run; empty when the file needs no
/// mending (or holds more than `maxPixels` pixels, and is refused on its
/// size anyway).
std::vector<unsigned char> MendedForDecoder(ByteReader& file, int type, std::uint64_t maxPixels);

/// The extensions of every format read by `readBy`, in table order, as
/// each format lists them.
std::vector<std::string> PictureExtensions(ReadBy readBy);
