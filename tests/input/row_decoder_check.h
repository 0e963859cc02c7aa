// Holds a row reader against the toolkit's own reader for the same bytes:
// shared by the row readers' tests and their fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/image.h>

#include "row_decoder.h"

/// A picture as one of the readers gave it, or why it failed.
struct DecodedPicture {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> rgb, alpha;
};

/// The toolkit's reader, quiet, as the converter calls it; a failure says
/// what the converter would say: the last error the reader logged, or that
/// the data is damaged.
DecodedPicture DecodeWithToolkit(const unsigned char* bytes, std::size_t size, wxBitmapType type);

/// A row reader, row by row to Finish(). Pictures of more than `maxPixels`
/// are left undecoded (`ok` false, `error` empty).
DecodedPicture DecodeByRows(OpenedRows (*open)(ByteInput&), ByteInput& input, std::uint64_t maxPixels);

/// Empty when the row reader gave what the toolkit gave: both failed, in
/// the same words, or the same size and RGB, and alpha the same where the
/// toolkit has alpha (255 everywhere from the row reader otherwise); else
/// the first difference.
std::string CompareWithToolkit(const DecodedPicture& toolkit, const DecodedPicture& rows);

/// The bytes given a few at a time, as a pipe may give them.
class TrickleByteInput : public MemoryByteInput {
public:
    using MemoryByteInput::MemoryByteInput;
    std::size_t Read(unsigned char* buffer, std::size_t size) override;

private:
    std::size_t calls_ = 0;
};
