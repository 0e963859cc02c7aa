// The text made for a font, drawn as a page sets it, has its picture's
// proportions: the height is whole lines of text, and the letter-spacing of
// the run's setting widens or narrows each cluster to make up the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "conversion_run.h"
#include "font_model.h"
#include "picture_rows.h"
#include "prepare_picture.h"
#include "prepared_size.h"
#include "test_images.h"
#include "text_picture.h"
#include "utf8_text.h"

namespace {

std::shared_ptr<const FontModel> Model(const std::string& name)
{
    FontFile file;
    std::string error;
    if (!FindFontFile(name, file, error)) return nullptr;
    return CachedFontModel(file, U'.', kTextSizePx, {}, error);
}

struct Drawn {
    GreyPicture picture;
    TextSetting setting;
};

// The picture converted as `--font F --columns N --block --no-border` does,
// and its text drawn as the run's setting sets it.
Drawn ConvertAndDraw(const FontModel& font, const Picture& picture, int columns)
{
    RunOptions options;
    options.prepare.border = false;
    options.font = &font;
    PreparationOptions preparation;
    preparation.columns = columns;
    WholePictureRows loaded(picture);
    Picture prepared = PreparePicture(loaded, preparation, options);
    Drawn drawn;
    drawn.setting = RunTextSetting(picture.width, picture.height, {prepared.width, prepared.height}, font);
    WholePictureRows rows(std::move(prepared));
    ConversionSettings settings;
    ScriptedHost host;
    host.block = true;
    RunConversion(rows, options, settings, host);
    std::string error;
    EXPECT_TRUE(DrawText(font, drawn.setting, TextLines(ToUtf8(settings.text)), drawn.picture, error)) << error;
    return drawn;
}

}  // namespace

TEST(TextProportions, DrawnTextHasItsPicturesProportionsInEveryShape)
{
    // Whole lines put a text up to half a line off its picture's height:
    // several per cent for a wide picture of a few lines. The drawing is as
    // wide as the picture's proportions make its height, within 1 % (the
    // drawing rounds each advance to 1/64 pixel) and the pixel its width is
    // rounded up to.
    const struct {
        const char* shape;
        int width, height, columns;
    } cases[] = {
        {"very wide", 400, 148, 80},
        {"wide", 640, 250, 80},
        {"tall", 150, 400, 80},
        {"square", 300, 300, 80},
        {"small", 64, 30, 16},
        {"small and tall", 20, 45, 12},
    };
    for (const char* name : {"DejaVu Sans", "FreeSerif"}) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        for (const auto& c : cases) {
            const Drawn drawn = ConvertAndDraw(*model, DrawnPicture(c.width, c.height, 5), c.columns);
            const double wanted = drawn.picture.height * static_cast<double>(c.width) / c.height;
            EXPECT_NEAR(drawn.picture.width, wanted, wanted / 100 + 1)
                << name << ", " << c.shape << " " << c.width << " x " << c.height << ": drawn " << drawn.picture.width
                << " x " << drawn.picture.height << " with letter-spacing " << drawn.setting.letterSpacingPx;
        }
    }
}

TEST(TextProportions, SpacingFollowsEachClusterNotEachCodePoint)
{
    // A cluster of a root and three marks takes the spacing once, as a
    // page adds it: a row of clusters with marks is as wide as the same
    // row of bare roots, and both widen by the spacing once a cluster.
    for (const char* name : {"DejaVu Sans", "FreeSerif"}) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const std::string bare(20, '.');
        std::string marked;
        for (int i = 0; i < 20; ++i) marked += ".\xCC\x80\xCC\xB8\xCD\xA1";
        TextSetting wider = model->Setting();
        wider.letterSpacingPx = 0.75;
        int widths[2][2] = {};
        const TextSetting* settings[] = {&model->Setting(), &wider};
        const std::string* lines[] = {&bare, &marked};
        for (int s = 0; s < 2; ++s)
            for (int l = 0; l < 2; ++l) {
                GreyPicture picture;
                std::string error;
                ASSERT_TRUE(DrawText(*model, *settings[s], {*lines[l]}, picture, error)) << error;
                widths[s][l] = picture.width;
            }
        EXPECT_EQ(widths[0][1], widths[0][0]) << name;
        EXPECT_EQ(widths[1][1], widths[1][0]) << name;
        EXPECT_NEAR(widths[1][0] - widths[0][0], 20 * 0.75, 1.0) << name;
    }
}
