// Warnings are not dialogs: a picture pasted from the clipboard whose PNG
// carries a colour profile libpng warns about converts without a modal box,
// and the warning is in the status bar.
#include <string>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/statusbr.h>
#include <zlib.h>

#include "conversion_settings.h"
#include "window_test_support.h"

namespace {

using DecoderWarningTest = FrameTest;

void Put32(std::string& out, uLong v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data)
{
    Put32(png, data.size());
    const std::string body = std::string(type, 4) + data;
    png += body;
    Put32(png, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

std::string Deflated(const std::string& data)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(size);
    return out;
}

// A 16 x 8 RGB picture, black on its left half, whose iCCP chunk holds a
// profile far too short to be one.
std::string PngWithBadProfile()
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, 16);
    Put32(header, 8);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(png, "IHDR", header);
    Chunk(png, "iCCP", std::string("icc\0\0", 5) + Deflated("not a colour profile"));
    std::string rows;
    for (int y = 0; y < 8; ++y) {
        rows += '\0';
        for (int x = 0; x < 16; ++x) rows += std::string(3, x < 8 ? '\0' : '\xFF');
    }
    Chunk(png, "IDAT", Deflated(rows));
    Chunk(png, "IEND", std::string());
    return png;
}

TEST_F(DecoderWarningTest, APastedPictureWithAProfileWarningConvertsWithoutADialog)
{
    const std::string png = PngWithBadProfile();
    ASSERT_TRUE(wxTheClipboard->Open());
    auto* data = new wxCustomDataObject(wxDataFormat(wxDF_BITMAP));
    data->SetData(png.size(), png.data());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();

    NoDialogs noDialogs;
    EXPECT_TRUE(frame->PastePicture());
    // The toolkit's log would show its box at the next idle moment.
    WaitUntil([] { wxTheApp->ProcessIdle(); return false; }, 0.3);
    EXPECT_FALSE(conversionSettings.runText.empty());
    const wxString status = frame->GetStatusBar()->GetStatusText();
    EXPECT_TRUE(status.StartsWith("Finished: 100% - ")) << status;
    EXPECT_TRUE(status.Contains("iCCP")) << status;
}

}  // namespace
