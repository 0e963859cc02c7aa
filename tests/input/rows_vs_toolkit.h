// A row reader held against the toolkit's own reader for the same bytes:
// the same success or failure (with the reason today's converter tells),
// and the same pixels. Shared by the differential tests and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "row_decoder.h"

using OpenRowsFn = OpenedRows (*)(ByteInput&);

struct RowsVersusToolkit {
    bool toolkitLoads = false;
    bool rowsLoad = false;
    bool toolkitHasAlpha = false;  ///< the toolkit's picture has some pixel not opaque
    std::string toolkitError;  ///< the converter's reason when the toolkit fails
    std::string rowsError;     ///< Error() (or the opening error) when the reader fails
    std::string difference;    ///< empty when the two agree
};

/// Decodes `bytes` as the converter does today (the toolkit's reader,
/// quiet, the picture as stored) and with the row reader, and tells where
/// they differ. The file must declare at most `maxPixels` pixels, so that
/// the converter's own size limit does not come in.
RowsVersusToolkit CompareRowsWithToolkit(const unsigned char* bytes, std::size_t size, OpenRowsFn open,
                                         std::uint64_t maxPixels);
