// A non-interlaced PNG file's compressed pixel data inflated ahead, on a
// thread of its own, while libpng unfilters and converts the rows before
// them on another: inflating is most of a PNG's decoding time, and this way
// it no longer waits on the rest.
//
// libpng still reads every chunk and every pixel row itself: it is handed
// the same file with the IDAT data stored uncompressed, so its transforms,
// its chunk handling and its answers are the ones it gives for the file.
// The inflating thread follows libpng's own reading of the IDAT chunks step
// for step (the same pieces of input, the same checks, the same tolerance
// at the end of the stream), so that a file fails exactly where libpng would
// fail on it.
#pragma once

#include <memory>

#include "row_decoder.h"

struct PngBytes {
    std::unique_ptr<ByteInput> input;  ///< what libpng is to read
    /// The checksums of the critical chunks were checked on the way, and
    /// the stored pixel data carries none of its own: libpng is to trust
    /// them (PNG_CRC_QUIET_USE). Ancillary chunks are still its to check.
    bool criticalChunksChecked = false;
};

/// The bytes libpng is to read for the PNG file `file` (which must outlive
/// them): inflated ahead when the file is a well-formed non-interlaced PNG
/// as far as its header goes, else the file's own bytes.
PngBytes InflatePngAhead(ByteInput& file);
