// The prepared picture is streamed row by row instead of copied; it must
// equal what the toolkit's own canvas resize, blur and alpha test give.
#include <gtest/gtest.h>

#include <random>

#include <wx/image.h>

#include "picture_image.h"
#include "prepared_source.h"
#include "test_images.h"

namespace {

// The prepared picture of a toolkit image, held against the toolkit's own.
wxImage PrepareSourceImage(const wxImage& picture, const PrepareOptions& options)
{
    ImageRows rows(picture);
    return ImageFromPicture(PrepareSourcePicture(rows, options));
}

// The toolkit's way: a resized canvas for the border, its box blur, then
// every pixel that is not fully opaque made white.
wxImage ToolkitPrepared(const wxImage& picture, const PrepareOptions& options)
{
    wxImage image = picture.Copy();
    if (options.border)
        image = image.Size(wxSize(image.GetWidth() + 20, image.GetHeight() + 10), wxPoint(10, 0), 255, 255, 255);
    if (options.blur) image = image.Blur(5);
    if (image.HasAlpha())
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetAlpha(x, y) < 255) {
                    image.SetAlpha(x, y, 255);
                    image.SetRGB(x, y, 255, 255, 255);
                }
    return image;
}

::testing::AssertionResult SamePixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return ::testing::AssertionFailure() << "sizes " << a.GetWidth() << "x" << a.GetHeight() << " and "
                                             << b.GetWidth() << "x" << b.GetHeight();
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << int(a.GetRed(x, y)) << "," << int(a.GetGreen(x, y))
                       << "," << int(a.GetBlue(x, y)) << " against " << int(b.GetRed(x, y)) << ","
                       << int(b.GetGreen(x, y)) << "," << int(b.GetBlue(x, y));
    return ::testing::AssertionSuccess();
}

wxImage RandomPicture(std::mt19937& rng, int width, int height, bool alpha, bool mask)
{
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
    wxImage image(width, height, false);
    unsigned char* p = image.GetData();
    for (int i = 0; i < width * height * 3; ++i) p[i] = static_cast<unsigned char>(byte(rng));
    if (alpha) {
        image.SetAlpha();
        for (int i = 0; i < width * height; ++i)
            image.GetAlpha()[i] = pick(rng) < 7 ? 255 : static_cast<unsigned char>(byte(rng));
    }
    if (mask) {
        image.SetMaskColour(1, 2, 3);
        for (int i = 0; i < width * height; ++i)
            if (pick(rng) < 3) p[3 * i] = 1, p[3 * i + 1] = 2, p[3 * i + 2] = 3;
    }
    return image;
}

TEST(PreparedSource, EqualsTheToolkitsResizeBlurAndAlphaTest)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> size(6, 45);
    for (int i = 0; i < 160; ++i) {
        const bool alpha = i & 1, mask = i & 2;
        const PrepareOptions options{(i & 4) != 0, (i & 8) != 0};
        const wxImage picture = RandomPicture(rng, size(rng), size(rng), alpha, mask);
        ASSERT_TRUE(SamePixels(PrepareSourceImage(picture, options), ToolkitPrepared(picture, options)))
            << "case " << i << " alpha " << alpha << " mask " << mask << " border " << options.border << " blur "
            << options.blur;
    }
}

TEST(PreparedSource, TransparentGifBorderPaintsMaskedPixelsWhite)
{
    // A GIF with a transparent colour arrives with a mask; the border's canvas
    // resize turns the hidden pixels white, without the border they keep
    // their colour.
    // tests/fixtures/transparent.gif: 24 x 16 black, an 8 x 8 transparent square at (4, 4).
    wxImage gif;
    ASSERT_TRUE(gif.LoadFile(MURGLE_FIXTURE_DIR "/transparent.gif"));
    ASSERT_TRUE(gif.HasMask());
    for (bool border : {false, true})
        for (bool blur : {false, true}) {
            const PrepareOptions options{border, blur};
            EXPECT_TRUE(SamePixels(PrepareSourceImage(gif, options), ToolkitPrepared(gif, options)))
                << "border " << border << " blur " << blur;
        }
    const wxImage bordered = PrepareSourceImage(gif, {true, false});
    EXPECT_EQ(bordered.GetRed(10 + 6, 6), 255);
    EXPECT_EQ(bordered.GetGreen(10 + 6, 6), 255);
    EXPECT_EQ(bordered.GetRed(10 + 1, 1), 0);
}

// Below 6 pixels the toolkit's blur reads outside its buffer; ours repeats
// the edge pixels, as the box formula says.
TEST(PreparedSource, TinyImagesBlurWithEdgePixelsRepeated)
{
    auto clampAt = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    std::mt19937 rng(5);
    for (int width = 1; width <= 7; ++width)
        for (int height = 1; height <= 7; ++height) {
            const wxImage picture = RandomPicture(rng, width, height, false, false);
            const wxImage blurred = PrepareSourceImage(picture, {false, true});
            ASSERT_EQ(blurred.GetSize(), picture.GetSize());
            for (int c = 0; c < 3; ++c) {
                std::vector<int> horizontal(width * height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        int sum = 0;
                        for (int k = -5; k <= 5; ++k) sum += picture.GetData()[3 * (y * width + clampAt(x + k, width - 1)) + c];
                        horizontal[y * width + x] = sum / 11;
                    }
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        int sum = 0;
                        for (int k = -5; k <= 5; ++k) sum += horizontal[clampAt(y + k, height - 1) * width + x];
                        ASSERT_EQ(blurred.GetData()[3 * (y * width + x) + c], sum / 11)
                            << width << "x" << height << " at " << x << "," << y;
                    }
            }
        }
}

}  // namespace
