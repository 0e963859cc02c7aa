// The run with a real font on several threads writes what it writes on one,
// whatever the font (overprinting or stacking), the picture and its
// preparation: each font's choice of marks sees the same tones to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "conversion_run.h"
#include "font_model.h"
#include "glyph_stamps.h"
#include "picture_rows.h"
#include "prepare_picture.h"
#include "test_images.h"

namespace {

// What one run leaves to be compared: its text, its totals and the shape of its grid. The totals
// stay doubles and are compared for equality, so a sum that came out differently in its last bit
// would fail.
struct Outcome {
    std::u32string text;
    double marks, chars;
    // The number of entries the host recorded, not their values or order.
    std::size_t cellsReported;
    int rows, cellsPerRow;
};

// Prepares the picture afresh and uses its own settings and host on each call, so nothing held
// here passes from the one-thread run to the next. The font is only pointed to and has to outlive
// the call.
Outcome Convert(const Picture& picture, const PreparationOptions& preparation, bool border, const FontCells& font,
                int threads)
{
    RunOptions options;
    options.prepare.border = border;
    options.font = &font;
    WholePictureRows loaded(picture);
    WholePictureRows prepared(PreparePicture(loaded, preparation, options));
    ConversionSettings s;
    ScriptedHost host;
    host.workers = threads;
    RunConversion(prepared, options, s, host);
    return {s.text, s.markTotal, s.charTotal, host.progress.size(), host.geometry.rowCount, host.geometry.cellsPerRow};
}

Picture Darkened(Picture picture, double factor)
{
    // The cast drops the fraction: with a factor of 0.3, 255 becomes 76 and 3 becomes 0. The
    // factor has to stay within 0 to 1, or the product could pass what a byte holds.
    for (unsigned char& v : picture.rgb) v = static_cast<unsigned char>(v * factor);
    return picture;
}

Picture ThinLines()
{
    Picture lines = FilledPicture(300, 200, 255, 255, 255);
    // Lines fall at x = 7, 30, 53 and so on to 283. Across 36 borderless cells a cell covers about
    // 8.3 pixels, so a step of 23 puts the lines at different places within their cells.
    for (int x = 7; x < 300; x += 23) PaintRect(lines, x, 0, 1, 200, 0, 0, 0);
    for (int y = 11; y < 200; y += 37) PaintRect(lines, 0, y, 300, 1, 60, 60, 60);
    return lines;
}

TEST(FontRunThreads, SameTextAsOneThreadInEveryFont)
{
    const char* const fonts[] = {"DejaVu Sans", "FreeSerif", "Noto Sans"};
    const Picture photo = DrawnPicture(480, 320, 1), dark = Darkened(DrawnPicture(400, 300, 2), 0.3),
                  lines = ThinLines(), strip = DrawnPicture(40, 640, 3);
    const auto prepared = [](int columns, ToneMode tone, bool invert) {
        PreparationOptions p;
        p.columns = columns;
        p.tone = tone;
        p.invert = invert;
        return p;
    };
    // Each case refers to its picture rather than copying it, so the pictures above must stay
    // alive as long as the table.
    const struct {
        const char* name;
        const Picture& picture;
        PreparationOptions preparation;
        bool border;
    } cases[] = {
        {"photo", photo, prepared(36, ToneMode::Colour, false), true},
        {"photo, no border", photo, prepared(36, ToneMode::Colour, false), false},
        {"photo, dither", photo, prepared(36, ToneMode::Dither, false), true},
        {"photo, threshold auto", photo, prepared(36, ToneMode::Automatic, false), true},
        {"photo, threshold 100", photo, prepared(36, ToneMode::Threshold, false), false},
        {"photo, invert", photo, prepared(36, ToneMode::Colour, true), true},
        {"photo, invert, dither", photo, prepared(36, ToneMode::Dither, true), false},
        {"dark photo", dark, prepared(36, ToneMode::Colour, false), false},
        {"dark photo, dither", dark, prepared(36, ToneMode::Dither, false), true},
        {"dark photo, threshold auto", dark, prepared(36, ToneMode::Automatic, false), false},
        {"dark photo, invert", dark, prepared(36, ToneMode::Colour, true), false},
        {"thin lines", lines, prepared(36, ToneMode::Colour, false), false},
        {"thin lines, dither", lines, prepared(36, ToneMode::Dither, false), true},
        {"thin lines, threshold auto", lines, prepared(36, ToneMode::Automatic, false), false},
        {"thin lines, invert", lines, prepared(36, ToneMode::Colour, true), true},
        // Rows of one to three cells: each line ends before the cells the
        // line below waits for.
        {"strip, 1 column", strip, prepared(1, ToneMode::Colour, false), false},
        {"strip, 2 columns, dither", strip, prepared(2, ToneMode::Dither, false), false},
        {"strip, 3 columns, invert", strip, prepared(3, ToneMode::Colour, true), false},
    };
    for (const char* name : fonts) {
        FontFile file;
        std::string error;
        // A font that is not found fails the test and ends it, leaving the fonts after it untried.
        ASSERT_TRUE(FindFontFile(name, file, error)) << error;
        const auto font = CachedFontModel(file, U'.', kTextSizePx, GlyphStampTable::SortedMarks(), error);
        ASSERT_TRUE(font) << error;
        for (const auto& c : cases) {
            const std::string what = std::string(name) + ", " + c.name;
            const Outcome one = Convert(c.picture, c.preparation, c.border, *font, 1);
            // At least three rows, as many as the most threads tried below.
            ASSERT_GT(one.rows, 2) << what;
            // Without a border a row holds exactly the columns asked for, which makes sure the
            // strips really give rows of one to three cells.
            if (!c.border) {
                ASSERT_EQ(one.cellsPerRow, c.preparation.columns) << what;
            }
            for (int threads : {2, 3}) {
                const Outcome many = Convert(c.picture, c.preparation, c.border, *font, threads);
                EXPECT_EQ(many.text, one.text) << what << ", " << threads << " threads";
                EXPECT_EQ(many.marks, one.marks) << what;
                EXPECT_EQ(many.chars, one.chars) << what;
                EXPECT_EQ(many.cellsReported, one.cellsReported) << what;
            }
        }
    }
}

}  // namespace
