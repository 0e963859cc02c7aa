// Settings kept between launches: a window closed with its settings and
// preparation changed hands them to the next window, which converts with
// them as the converter does with the same options.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "conversion_settings.h"
#include "pane_actions.h"
#include "window_test_support.h"

namespace {

using RememberedSettingsTest = FrameTest;

// Changes controls in one window, lets ReopenWindow swap it for a new one, then checks three
// things in turn: the controls' positions, conversionSettings, and the text of a run against the
// converter's.
TEST_F(RememberedSettingsTest, TheNextWindowStartsWithTheClosedOnesSettings)
{
    Choose(Get<wxRadioButton>("ID_RADIOBUTTON4"));  // comma
    SlideTo(Get<wxSlider>("ID_SLIDER"), 30);
    Tick(Get<wxCheckBox>("ID_CHECKBOXCROP"), true);
    // Cleared before the height slider moves: with the link on, the width would follow to 120
    // instead of staying at 180.
    Get<wxCheckBox>("ID_CHECKBOXAR")->SetValue(false);
    SlideTo(Get<wxSlider>("ID_SLIDERHEIGHT"), 120);
    ChooseEntry(Get<wxChoice>("ID_CHOICETONE"), 3);  // dither
    Tick(Get<wxCheckBox>("ID_CHECKBOXINVERT"), true);

    ReopenWindow();

    EXPECT_TRUE(Get<wxRadioButton>("ID_RADIOBUTTON4")->GetValue());
    EXPECT_EQ(conversionSettings.fillChar, wxT(','));
    EXPECT_EQ(Get<wxSlider>("ID_SLIDER")->GetValue(), 30);
    // The threshold runs against the slider, as 55 less its position: 55 - 30 = 25.
    EXPECT_EQ(conversionSettings.tintThreshold, 25);
    EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXT")->GetLabel(), "30");
    EXPECT_FALSE(Get<wxCheckBox>("ID_CHECKBOXAR")->GetValue());
    EXPECT_EQ(Get<wxSlider>("ID_SLIDERWIDTH")->GetValue(), 180);
    EXPECT_EQ(Get<wxSlider>("ID_SLIDERHEIGHT")->GetValue(), 120);
    // The size sliders count from 90 (0%) to 180 (100%), so 120 gives 30 / 90, shown as 33%.
    EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTHEIGHT")->GetLabel(), "Height 33%");
    EXPECT_EQ(Get<wxChoice>("ID_CHOICETONE")->GetSelection(), 3);

    // The picture is first opened in the new window, so its text depends on the settings handed
    // over.
    const wxString path = SavePicture(DrawnPicture(150, 100), "remembered");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    // The converter takes the slider positions, tint 30 and height 120, not the threshold 25 or
    // the 33%. No width is passed because that slider stayed at 180.
    EXPECT_EQ(RunTextBytes(), CliText(path, {"--fill", "comma", "--tint", "30", "--block", "--height", "120",
                                             "--dither", "--invert"}));
}

}  // namespace
