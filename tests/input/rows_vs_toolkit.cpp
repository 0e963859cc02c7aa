#include "rows_vs_toolkit.h"

#include <cstring>
#include <vector>

#include "image_input.h"

namespace {

std::string Where(const char* what, int x, int y)
{
    return std::string(what) + " differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The first difference between a row from the reader and the toolkit's.
std::string CompareRow(const wxImage& image, const RowDecoder& rows, int y, const unsigned char* rgb,
                       const unsigned char* alpha)
{
    const int width = image.GetWidth();
    const unsigned char* expected = image.GetData() + static_cast<std::size_t>(y) * width * 3;
    if (std::memcmp(expected, rgb, static_cast<std::size_t>(width) * 3) != 0)
        for (int x = 0; x < width * 3; ++x)
            if (expected[x] != rgb[x]) return Where("RGB", x / 3, y);
    if (image.HasAlpha()) {
        if (!rows.HasAlpha()) return "the toolkit gives alpha, the reader none";
        const unsigned char* expectedAlpha = image.GetAlpha() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            if (expectedAlpha[x] != alpha[x]) return Where("alpha", x, y);
    } else if (rows.HasAlpha()) {
        for (int x = 0; x < width; ++x)
            if (alpha[x] != 255) return Where("alpha (the toolkit's is opaque)", x, y);
    }
    return std::string();
}

}  // namespace

RowsVersusToolkit CompareRowsWithToolkit(const unsigned char* bytes, std::size_t size, OpenRowsFn open,
                                         std::uint64_t maxPixels)
{
    RowsVersusToolkit result;
    // The converter's own load: the toolkit's reader, quiet, and the reason
    // it tells when that fails.
    const LoadedImage toolkit = LoadImageData(bytes, size, maxPixels, Orientation::AsStored);
    result.toolkitLoads = toolkit.image.IsOk();
    result.toolkitError = toolkit.error.ToStdString();
    result.toolkitHasAlpha = result.toolkitLoads && toolkit.image.HasAlpha();

    MemoryByteInput input(bytes, size);
    OpenedRows opened = open(input);
    RowDecoder* rows = opened.decoder.get();
    if (!rows) {
        result.rowsError = opened.error;
    } else if (result.toolkitLoads &&
               (rows->Width() != toolkit.image.GetWidth() || rows->Height() != toolkit.image.GetHeight())) {
        result.difference = "the toolkit's picture is " + std::to_string(toolkit.image.GetWidth()) + " x " +
                            std::to_string(toolkit.image.GetHeight()) + ", the reader's " +
                            std::to_string(rows->Width()) + " x " + std::to_string(rows->Height());
        return result;
    } else {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(rows->Width()) * 3);
        std::vector<unsigned char> alpha(rows->HasAlpha() ? rows->Width() : 0);
        result.rowsLoad = true;
        for (int y = 0; y < rows->Height() && result.rowsLoad; ++y) {
            result.rowsLoad = rows->NextRow(rgb.data(), rows->HasAlpha() ? alpha.data() : nullptr);
            if (result.rowsLoad && result.toolkitLoads && result.difference.empty())
                result.difference = CompareRow(toolkit.image, *rows, y, rgb.data(), alpha.data());
        }
        result.rowsLoad = result.rowsLoad && rows->Finish();
        if (!result.rowsLoad) result.rowsError = rows->Error();
    }

    if (result.toolkitLoads != result.rowsLoad)
        result.difference = result.toolkitLoads
                                ? "the toolkit loads the file, the reader fails: " + result.rowsError
                                : "the toolkit fails (" + result.toolkitError + "), the reader loads the file";
    else if (!result.toolkitLoads && result.rowsError != result.toolkitError)
        result.difference = "the reasons differ: \"" + result.toolkitError + "\" and \"" + result.rowsError + "\"";
    return result;
}
