// A row reader held against the toolkit's own reader for the same bytes:
// the same success or failure (with the reason today's converter tells),
// the same size and the same pixels. Shared by the row readers' tests and
// their fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image_input.h"
#include "row_decoder.h"

using OpenRowsFn = OpenedRows (*)(ByteInput&);

struct RowsVersusToolkit {
    bool toolkitLoads = false;
    bool rowsLoad = false;
    bool toolkitHasAlpha = false;  ///< the toolkit's picture has some pixel not opaque
    bool tooLarge = false;     ///< the reader's picture has more than the pixels allowed: nothing compared
    std::string toolkitError;  ///< the converter's reason when the toolkit fails
    std::string rowsError;     ///< Error() (or the opening error) when the reader fails
    std::string difference;    ///< empty when the two agree
};

/// The converter's own load of the bytes: the toolkit's reader, quiet, the
/// picture as stored, refused past `maxPixels`.
LoadedImage LoadWithToolkit(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels);

/// Reads the picture from `input` with the row reader, row by row to
/// Finish(), and tells where it differs from `toolkit`, the load of the same
/// bytes: the same outcome (in the same words on failure), size and RGB,
/// and alpha the same where the toolkit has alpha (255 everywhere from the
/// reader otherwise). A picture of more than `maxPixels` pixels is left
/// unread (`tooLarge`).
RowsVersusToolkit CompareRowsWithToolkit(const LoadedImage& toolkit, ByteInput& input, OpenRowsFn open,
                                         std::uint64_t maxPixels);

/// The same for bytes in memory, read whole by both. A file whose header
/// declares, or whose reader finds on opening, more than `maxPixels` pixels
/// is only marked `tooLarge`, as the converter refuses it before decoding.
RowsVersusToolkit CompareRowsWithToolkit(const unsigned char* bytes, std::size_t size, OpenRowsFn open,
                                         std::uint64_t maxPixels);

/// The bytes given a few at a time, as a pipe may give them.
class TrickleByteInput : public MemoryByteInput {
public:
    using MemoryByteInput::MemoryByteInput;
    std::size_t Read(unsigned char* buffer, std::size_t size) override;

private:
    std::size_t calls_ = 0;
};
