// A good first result: a photograph opened with its colours as they are
// gets a one-line offer of Dither, which one click takes; a drawing does not.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>

#include "conversion_settings.h"
#include "pane_actions.h"
#include "window_test_support.h"

namespace {

using PhotoHintTest = FrameTest;

// Smooth shading with a little grain, in colour or grey, as a photograph has.
wxImage Photograph(int width, int height, bool grey)
{
    wxImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = (x * 200 / width + y * 50 / height + (x * 31 + y * 17) % 5) % 256;
            if (grey)
                picture.SetRGB(x, y, v, v, v);
            else
                picture.SetRGB(x, y, v, (v * 3 / 4 + 40) % 256, (255 - v) / 2);
        }
    return picture;
}

TEST_F(PhotoHintTest, APhotographGetsTheOfferAndOneClickTakesIt)
{
    const struct {
        const char* what;
        wxImage picture;
        int toneBefore;  // the preparation's tone as the picture opens
        bool offered;
    } cases[] = {
        {"a colour photograph", Photograph(180, 120, false), 0, true},
        {"a grey photograph", Photograph(180, 120, true), 0, true},
        {"a drawing", DrawnPicture(180, 120), 0, false},
        {"a photograph with a tone already chosen", Photograph(180, 120, false), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ChooseEntry(Get<wxChoice>("ID_CHOICETONE"), c.toneBefore);
        const wxString path = SavePicture(c.picture, "first-result");
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        EXPECT_EQ(Get<wxPanel>("ID_PANELHINT")->IsShown(), c.offered);
        if (!c.offered) continue;
        Click(Get<wxButton>("ID_BUTTONDITHER"));
        EXPECT_EQ(Get<wxChoice>("ID_CHOICETONE")->GetSelection(), 3);
        EXPECT_FALSE(Get<wxPanel>("ID_PANELHINT")->IsShown());
        const std::string dithered = CliText(path, {"--dither"});
        EXPECT_TRUE(WaitUntil([&] { return !frame->Running() && RunTextBytes() == dithered; }, 20));
    }
}

}  // namespace
