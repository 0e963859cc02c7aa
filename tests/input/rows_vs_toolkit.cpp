/*
 * Runs a row reader and the toolkit over the same picture and puts the first disagreement into
 * words. The overload taking bytes checks the size limit twice, loads the picture with the toolkit
 * and passes that load on to the overload taking a loaded image. That one opens the row reader,
 * pulls rows in order and compares each before the next overwrites it, then weighs the two
 * outcomes against each other. An empty difference means agreement only when tooLarge is unset.
 */
#include "rows_vs_toolkit.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include <wx/mstream.h>

#include "byte_reader.h"
#include "formats/format_table.h"

namespace {

// The first sample of a row that differs, with both values, or empty.
std::string FirstDifference(const char* what, const unsigned char* toolkit, const unsigned char* rows, int width,
                            int channels, int y)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // The row reader's buffer must hold at least count samples, as only the toolkit's range is
    // bounded here.
    const auto at = std::mismatch(toolkit, toolkit + count, rows);
    if (at.first == toolkit + count) return std::string();
    const std::size_t i = static_cast<std::size_t>(at.first - toolkit);
    std::ostringstream out;
    // Samples are interleaved, so index 7 of an RGB row is x 2 (7 / 3), channel 1 (7 % 3).
    out << what << " differs at x " << i / static_cast<std::size_t>(channels) << ", y " << y << " channel "
        << i % static_cast<std::size_t>(channels) << ": toolkit " << int(*at.first) << ", rows " << int(*at.second);
    return out.str();
}

std::string CompareRow(const wxImage& image, bool rowsHaveAlpha, int y, const unsigned char* rgb,
                       const unsigned char* alpha)
{
    const int width = image.GetWidth();
    // Counted in pixels, since colour and alpha lie in separate planes: at width 20, row 2 starts
    // at pixel 40, which is byte 120 of the RGB data and byte 40 of the alpha.
    const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::string difference = FirstDifference("RGB", image.GetData() + start * 3, rgb, width, 3, y);
    if (!difference.empty()) return difference;
    if (image.HasAlpha()) {
        if (!rowsHaveAlpha) return "the toolkit gave alpha, the row reader none";
        return FirstDifference("alpha", image.GetAlpha() + start, alpha, width, 1, y);
    }
    // The flag is tested first because the caller's alpha buffer is empty when the reader has no
    // alpha.
    if (rowsHaveAlpha && std::any_of(alpha, alpha + width, [](unsigned char a) { return a != 255; }))
        return "the row reader gave transparency in row " + std::to_string(y) + " where the toolkit has no alpha";
    return std::string();
}

}  // namespace

LoadedImage LoadWithToolkit(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels)
{
    return LoadImageData(bytes, size, maxPixels, Orientation::AsStored);
}

RowsVersusToolkit CompareRowsWithToolkit(const LoadedImage& toolkit, ByteInput& input, OpenRowsFn open,
                                         std::uint64_t maxPixels)
{
    RowsVersusToolkit result;
    result.toolkitLoads = toolkit.image.IsOk();
    result.toolkitError = toolkit.error.message;
    result.toolkitHasAlpha = result.toolkitLoads && toolkit.image.HasAlpha();

    OpenedRows opened = open(input);
    RowDecoder* rows = opened.decoder.get();
    if (!rows) {
        // Widened before multiplying, so that large dimensions cannot overflow int and slip under
        // the limit.
        result.rowsError = opened.error;
    } else if (static_cast<std::uint64_t>(rows->Width()) * static_cast<std::uint64_t>(rows->Height()) > maxPixels) {
        result.tooLarge = true;
        return result;
    } else if (result.toolkitLoads &&
               (rows->Width() != toolkit.image.GetWidth() || rows->Height() != toolkit.image.GetHeight())) {
        std::ostringstream out;
        out << "size: toolkit " << toolkit.image.GetWidth() << " x " << toolkit.image.GetHeight() << ", rows "
            << rows->Width() << " x " << rows->Height();
        result.difference = out.str();
        // Leaves before the outcome check below: rowsLoad is still false here, and that check
        // would replace the size message with a reader failure.
        return result;
    } else {
        // One row at a time, as the converter holds them.
        std::vector<unsigned char> rgb(static_cast<std::size_t>(rows->Width()) * 3);
        std::vector<unsigned char> alpha(rows->HasAlpha() ? rows->Width() : 0);
        result.rowsLoad = true;
        // Goes on reading after a difference is found, without comparing further rows, so that a
        // failure in a later row or in Finish() still shows.
        for (int y = 0; y < rows->Height() && result.rowsLoad; ++y) {
            result.rowsLoad = rows->NextRow(rgb.data(), rows->HasAlpha() ? alpha.data() : nullptr);
            if (result.rowsLoad && result.toolkitLoads && result.difference.empty())
                result.difference = CompareRow(toolkit.image, rows->HasAlpha(), y, rgb.data(), alpha.data());
        }
        // Finish() is called only once every row has been read; its failure counts as a failed
        // load.
        result.rowsLoad = result.rowsLoad && rows->Finish();
        if (!result.rowsLoad) result.rowsError = rows->Error();
    }

    // A differing outcome outranks differing pixels: if row 3 differs and row 9 fails to read, the
    // failure is what gets reported.
    if (result.toolkitLoads != result.rowsLoad)
        result.difference = result.toolkitLoads
                                ? "the row reader failed (" + result.rowsError + ") where the toolkit read the picture"
                                : "the row reader read a picture the toolkit failed on (" + result.toolkitError + ")";
    else if (!result.toolkitLoads && result.rowsError != result.toolkitError)
        result.difference = "the row reader says \"" + result.rowsError + "\", the converter \"" + result.toolkitError + "\"";
    return result;
}

RowsVersusToolkit CompareRowsWithToolkit(const unsigned char* bytes, std::size_t size, OpenRowsFn open,
                                         std::uint64_t maxPixels)
{
    // The converter's order: the size the header declares, then the size
    // the reader finds on opening, each checked before anything is decoded,
    // so that no reader is given a picture too large to hold.
    RowsVersusToolkit tooLarge;
    tooLarge.tooLarge = true;
    wxMemoryInputStream stream(bytes, size);
    ByteReader file(stream);
    DeclaredSize declared;
    if (ReadDeclaredSize(file, declared) && std::uint64_t{declared.width} * declared.height > maxPixels)
        return tooLarge;
    MemoryByteInput header(bytes, size);
    // Opened on an input of its own, so the comparison below starts again from the first byte.
    const OpenedRows opened = open(header);
    if (opened.decoder &&
        static_cast<std::uint64_t>(opened.decoder->Width()) * static_cast<std::uint64_t>(opened.decoder->Height()) >
            maxPixels)
        return tooLarge;
    MemoryByteInput input(bytes, size);
    return CompareRowsWithToolkit(LoadWithToolkit(bytes, size, maxPixels), input, open, maxPixels);
}

// The count follows the number of earlier calls: the first asks for at most 1 byte, the seventh
// for 7, the eighth for 1 again, and never for more than size.
std::size_t TrickleByteInput::Read(unsigned char* buffer, std::size_t size)
{
    // 1 to 7 bytes a call, never the same count twice in a row.
    return MemoryByteInput::Read(buffer, std::min(size, 1 + calls_++ % 7));
}
