// Whether a JPEG file stops before its end marker. The JPEG decoders make
// up for the missing data (the rows never reached come out grey) and say
// nothing, so the reader tells the user.
#pragma once

class ByteReader;

/// True when the file's markers, followed from the start through the
/// compressed data, run into the end of the file before the end-of-image
/// marker. A file that is no JPEG, or is damaged otherwise, gives false.
bool JpegEndsEarly(ByteReader& file);

/// The note for such a picture, as both programs show it.
constexpr char kJpegEndsEarlyNote[] = "the JPEG ends early: its last rows are grey";
