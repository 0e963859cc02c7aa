// The lines of a PCX file as the toolkit's decoder reads them. It decodes
// run-length coded lines into one buffer that it never clears: where a run
// is longer than what is left of a line, it ends the line there, and the
// rest of the line keeps what the lines before left there, or on the first
// line whatever that memory held.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

class ByteReader;

/// The header fields the toolkit's decoder goes by, as it computes them.
struct PcxHeader {
    std::uint32_t width;         ///< from the header's bounds, wrapping as the decoder's arithmetic does
    std::uint32_t height;
    std::uint32_t bytesPerLine;  ///< of each plane
    unsigned planes;             ///< 1 (palette indices) or 3 (red, green, blue)
    bool compressed;             ///< any encoding byte but 0 means run-length coded
    unsigned char bytes[128];    ///< the header as the decoder holds it
};

/// Reads the header of a file the decoder takes as PCX; false when the
/// decoder would refuse it (its version, or a kind of picture it does not
/// read).
bool ReadPcxHeader(ByteReader& file, PcxHeader& out);

/// Why decoding this PCX file would read outside the decoder's memory, or
/// empty.
wxString PcxHazard(ByteReader& file);

/// The file rewritten so that the decoder reads every byte of every line
/// from it: uncompressed, each line as the decoder would have held it,
/// with 0 where it would have read memory it never set. Empty when the
/// decoder's result is already the same on every run, when it fails on the
/// file anyway, or when the picture has more than `maxPixels` pixels.
std::vector<unsigned char> PcxWithWholeLines(ByteReader& file, std::uint64_t maxPixels);
