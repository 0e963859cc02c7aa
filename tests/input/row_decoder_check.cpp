/*
 * Decodes a picture by two routes, wxImage and a RowDecoder, and puts the first disagreement into
 * words. Both routes fill a DecodedPicture, with the colours and the alpha in separate buffers,
 * and CompareWithToolkit returns an empty string when the two agree, which includes failing with
 * the same message. TrickleByteInput feeds the row route in small reads.
 */
#include "row_decoder_check.h"

#include <algorithm>
#include <sstream>

#include <wx/mstream.h>

#include "collecting_log.h"

namespace {

std::string FirstDifference(const char* what, const std::vector<unsigned char>& toolkit,
                            const std::vector<unsigned char>& rows, int width, int channels)
{
    // rows must be at least as long as toolkit, which the caller's size check sees to. At width 5
    // with 3 channels, index 25 is pixel 8: x 3, y 1, channel 1.
    const auto at = std::mismatch(toolkit.begin(), toolkit.end(), rows.begin());
    if (at.first == toolkit.end()) return std::string();
    const std::size_t i = static_cast<std::size_t>(at.first - toolkit.begin());
    const std::size_t pixel = i / static_cast<std::size_t>(channels);
    std::ostringstream out;
    out << what << " differs at x " << pixel % static_cast<std::size_t>(width) << ", y "
        << pixel / static_cast<std::size_t>(width) << " channel " << i % static_cast<std::size_t>(channels)
        << ": toolkit " << int(*at.first) << ", rows " << int(*at.second);
    return out.str();
}

}  // namespace

DecodedPicture DecodeWithToolkit(const unsigned char* bytes, std::size_t size, wxBitmapType type)
{
    DecodedPicture picture;
    CollectingLog log;
    // What the load logs goes to the local log, whose last error becomes the picture's. The former
    // target has to be back before log goes out of scope, or wxLog would keep a dangling pointer.
    wxLog* before = wxLog::SetActiveTarget(&log);
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    image.SetLoadFlags(image.GetLoadFlags() & ~wxImage::Load_Verbose);
    picture.ok = image.LoadFile(stream, type) && image.IsOk();
    wxLog::SetActiveTarget(before);
    if (!picture.ok) {
        // CompareWithToolkit compares error texts exactly, so this fallback wording counts in the
        // result as well.
        picture.error = log.lastError.empty() ? std::string("the image data is damaged")
                                              : std::string(log.lastError.utf8_str());
        return picture;
    }
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    picture.rgb.assign(image.GetData(), image.GetData() + pixels * 3);
    picture.hasAlpha = image.HasAlpha();
    if (picture.hasAlpha) picture.alpha.assign(image.GetAlpha(), image.GetAlpha() + pixels);
    return picture;
}

DecodedPicture DecodeByRows(OpenedRows (*open)(ByteInput&), ByteInput& input, std::uint64_t maxPixels)
{
    DecodedPicture picture;
    OpenedRows opened = open(input);
    if (!opened.decoder) {
        picture.error = opened.error;
        return picture;
    }
    RowDecoder& rows = *opened.decoder;
    picture.width = rows.Width();
    picture.height = rows.Height();
    picture.hasAlpha = rows.HasAlpha();
    const std::uint64_t pixels = static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
    // Tested before the buffers are sized, so a huge header costs no memory. The picture goes back
    // with its width and height set, ok false and no error text.
    if (pixels > maxPixels) return picture;
    const std::size_t width = static_cast<std::size_t>(picture.width);
    picture.rgb.resize(width * static_cast<std::size_t>(picture.height) * 3);
    if (picture.hasAlpha) picture.alpha.resize(width * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        unsigned char* alpha = picture.hasAlpha ? &picture.alpha[y * width] : nullptr;
        if (!rows.NextRow(&picture.rgb[y * width * 3], alpha)) {
            picture.error = rows.Error();
            return picture;
        }
    }
    // Finish can still fail after every row has come, and then ok is false although the pixels are
    // filled in.
    picture.ok = rows.Finish();
    picture.error = rows.Error();
    return picture;
}

std::string CompareWithToolkit(const DecodedPicture& toolkit, const DecodedPicture& rows)
{
    if (!toolkit.ok || !rows.ok) {
        if (toolkit.ok) return "the row reader failed (" + rows.error + ") where the toolkit read the picture";
        if (rows.ok) return "the row reader read a picture the toolkit failed on (" + toolkit.error + ")";
        if (rows.error != toolkit.error) return "the row reader says \"" + rows.error + "\", the converter \"" + toolkit.error + "\"";
        return std::string();
    }
    if (toolkit.width != rows.width || toolkit.height != rows.height) {
        std::ostringstream out;
        out << "size: toolkit " << toolkit.width << " x " << toolkit.height << ", rows " << rows.width << " x "
            << rows.height;
        return out.str();
    }
    const std::string rgb = FirstDifference("RGB", toolkit.rgb, rows.rgb, toolkit.width, 3);
    if (!rgb.empty()) return rgb;
    if (toolkit.hasAlpha) {
        if (!rows.hasAlpha) return "the toolkit gave alpha, the row reader none";
        return FirstDifference("alpha", toolkit.alpha, rows.alpha, toolkit.width, 1);
    }
    // An alpha channel that is 255 throughout looks the same as none, so it passes; a single 254
    // is reported.
    if (rows.hasAlpha && std::any_of(rows.alpha.begin(), rows.alpha.end(), [](unsigned char a) { return a != 255; }))
        return "the row reader gave transparency where the toolkit has no alpha";
    return std::string();
}

// The count goes up by one with each call and drops from 7 back to 1, so reads end at shifting
// places in the file; min keeps them within the caller's buffer.
std::size_t TrickleByteInput::Read(unsigned char* buffer, std::size_t size)
{
    // 1 to 7 bytes a call, never the same count twice in a row.
    return MemoryByteInput::Read(buffer, std::min(size, 1 + calls_++ % 7));
}
