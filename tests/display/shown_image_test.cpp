// What the window's bitmap round trip does to a picture, against the
// converter's model of it. Needs a display (the toolkit's bitmaps are GTK's).
#include <gtest/gtest.h>

#include <random>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/init.h>

#include "shown_image.h"

namespace {

::testing::AssertionResult SameImage(const wxImage& a, const wxImage& b)
{
    // Sizes come first because the loops below take their bounds from a alone and would read past
    // the end of a smaller b.
    if (a.GetSize() != b.GetSize()) return ::testing::AssertionFailure() << "sizes differ";
    if (a.HasMask() != b.HasMask()) return ::testing::AssertionFailure() << "mask " << a.HasMask() << " vs " << b.HasMask();
    if (a.HasMask() && (a.GetMaskRed() != b.GetMaskRed() || a.GetMaskGreen() != b.GetMaskGreen() ||
                        a.GetMaskBlue() != b.GetMaskBlue()))
        return ::testing::AssertionFailure() << "mask colours differ";
    if (a.HasAlpha() != b.HasAlpha()) return ::testing::AssertionFailure() << "alpha presence differs";
    // Widened before multiplying, so that the pixel count is worked out in long. Colour bytes are
    // compared for transparent pixels too.
    const long n = static_cast<long>(a.GetWidth()) * a.GetHeight();
    for (long i = 0; i < 3 * n; ++i)
        if (a.GetData()[i] != b.GetData()[i]) return ::testing::AssertionFailure() << "colour byte " << i << " differs";
    if (a.HasAlpha())
        for (long i = 0; i < n; ++i)
            if (a.GetAlpha()[i] != b.GetAlpha()[i]) return ::testing::AssertionFailure() << "alpha " << i << " differs";
    return ::testing::AssertionSuccess();
}

TEST(AsShownInWindow, EqualsTheBitmapRoundTrip)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    // The false leaves the pixels uninitialised, so the loop below has to fill all 37 * 23 * 3
    // bytes before anything reads them.
    wxImage plain(37, 23, false), alpha(37, 23, false), masked(37, 23, false);
    for (wxImage* image : {&plain, &alpha, &masked})
        for (int i = 0; i < 37 * 23 * 3; ++i) image->GetData()[i] = static_cast<unsigned char>(byte(rng));
    alpha.SetAlpha();
    // Every third pixel gets a random alpha and the others are opaque, so both kinds lie side by
    // side in each row.
    for (int i = 0; i < 37 * 23; ++i) alpha.GetAlpha()[i] = i % 3 ? 255 : static_cast<unsigned char>(byte(rng));
    // The block is painted in the mask colour, so at least its 81 pixels are masked.
    masked.SetRGB(wxRect(3, 3, 9, 9), 255, 0, 255);
    masked.SetMaskColour(255, 0, 255);
    wxImage gif;
    ASSERT_TRUE(gif.LoadFile(MURGLE_FIXTURE_DIR "/transparent.gif"));
    for (const wxImage* image : {&plain, &alpha, &masked, &gif}) {
        const wxImage roundTrip = wxBitmap(*image).ConvertToImage();
        EXPECT_TRUE(SameImage(AsShownInWindow(*image), roundTrip));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The application object has to be in place before wxEntryStart, and the toolkit has to be
    // running before a test makes a bitmap. If it can't start, the program ends with 2 and no test
    // has run.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 2;
    wxInitAllImageHandlers();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
