// The settings panel: slider labels, the "Preserve Aspect" link, the size
// estimate, the tint threshold and the hidden controls' handlers.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "conversion_settings.h"
#include "window_test_support.h"

namespace {

using SettingsTest = FrameTest;

// One move of a size slider and what the panel must show after it. The percentages follow from the
// positions, (value - 90) / 90 cut to a whole number: 135 gives 50%, 91 gives 1% and 175 gives
// 94%.
struct SizeCase {
    const char* what;
    wxSize image;      // 0 x 0: no image shown
    bool aspect;       // "Preserve Aspect"
    const char* slider;  // the slider the user moves
    int value;
    const char* widthLabel;
    const char* heightLabel;
    int widthSlider;   // both sliders' positions afterwards
    int heightSlider;
    int columns;       // -1: the estimate stays empty
    int lines;
};

// The line counts can be checked by hand as the image height divided by the second step, rounded
// down, plus one: 480 / 34 + 1 = 15, 480 / 48 + 1 = 11 and 480 / 51 + 1 = 10. The unlinked case
// mixes two others, with the 110 columns of full size and the 10 lines of the end position.
const SizeCase kSizeCases[] = {
    {"no image yet", {0, 0}, true, "ID_SLIDERWIDTH", 135, "Width   50%", "Height 50%", 135, 135, -1, 0},
    {"600 x 400 at full size", {600, 400}, true, "ID_SLIDERWIDTH", 180, "Width   100%", "Height 100%", 180, 180, 104, 21},
    {"640 x 480 at full size", {640, 480}, true, "ID_SLIDERHEIGHT", 180, "Width   100%", "Height 100%", 180, 180, 110, 25},
    {"half way: steps 10 and 34", {640, 480}, true, "ID_SLIDERWIDTH", 135, "Width   50%", "Height 50%", 135, 135, 66, 15},
    {"one percent: steps 14 and 48", {640, 480}, true, "ID_SLIDERWIDTH", 91, "Width   1%", "Height 1%", 91, 91, 48, 11},
    {"the end: steps 15 and 51", {640, 480}, true, "ID_SLIDERHEIGHT", 90, "Width   0%", "Height 0%", 90, 90, 44, 10},
    {"94 % keeps the full-size steps", {640, 480}, true, "ID_SLIDERWIDTH", 175, "Width   94%", "Height 94%", 175, 175, 110, 25},
    {"unlinked: only the height moves", {640, 480}, false, "ID_SLIDERHEIGHT", 90, "Width   100%", "Height 0%", 180, 90, 110, 10},
    {"narrower than one step, with the border", {5, 40}, true, "ID_SLIDERWIDTH", 180, "Width   100%", "Height 100%", 180, 180, 5, 3},
};

TEST_F(SettingsTest, SizeSlidersLabelsLinkAndEstimate)
{
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh window for each case
        // A blank image of the wanted size goes straight into the view, with no file opened. For 0
        // x 0 the view is left as the new window has it.
        if (c.image.x > 0) Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->SetBitmap(wxBitmap(wxImage(c.image)));
        // Setting the box from code sends no event, so it has to be set before the slider moves
        // and its value is used.
        Get<wxCheckBox>("ID_CHECKBOXAR")->SetValue(c.aspect);
        SlideTo(Get<wxSlider>(c.slider), c.value);

        EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTWIDTH")->GetLabel(), c.widthLabel);
        EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTHEIGHT")->GetLabel(), c.heightLabel);
        EXPECT_EQ(Get<wxSlider>("ID_SLIDERWIDTH")->GetValue(), c.widthSlider);
        EXPECT_EQ(Get<wxSlider>("ID_SLIDERHEIGHT")->GetValue(), c.heightSlider);
        // A negative column count stands for no estimate, and the label must then be empty; the
        // line count of such a case is not used.
        const wxString expected =
            c.columns < 0 ? wxString()
                          : wxString::Format("Resulting number of chars/lines:\nWidth: %i root-chars/line\nHeight: %i lines",
                                             c.columns, c.lines);
        EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTLABEL")->GetLabel(), expected);
    }
}

// wxWidgets sends no event when a value is set from code. A width handler run for 120 would have
// changed the label to 33%.
TEST_F(SettingsTest, SettingASliderFromCodeRunsNoHandler)
{
    Get<wxSlider>("ID_SLIDERWIDTH")->SetValue(120);
    Get<wxSlider>("ID_SLIDER")->SetValue(35);
    // Lets pending events through first, so that a handler that was merely queued would show in
    // the checks below.
    wxYield();
    EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTWIDTH")->GetLabel(), "Width   100%");
    EXPECT_EQ(Get<wxSlider>("ID_SLIDERHEIGHT")->GetValue(), 180);
    EXPECT_EQ(conversionSettings.tintThreshold, 20);
}

// The threshold is 55 less the slider's value: 35 gives 20, 25 gives 30 and 28 gives 27. The label
// shows the slider's value, not the threshold.
TEST_F(SettingsTest, TintSetsThresholdLabelAndStaleSolidText)
{
    const struct {
        int value;
        int threshold;
        const char* label;
    } cases[] = {{35, 20, "35"}, {25, 30, "25"}, {28, 27, "28"}};
    for (const auto& c : cases) {
        // Cleared before each move, so that a true flag afterwards comes from this move and not
        // from an earlier one.
        conversionSettings.solidCellStale = false;
        SlideTo(Get<wxSlider>("ID_SLIDER"), c.value);
        EXPECT_EQ(conversionSettings.tintThreshold, c.threshold) << c.value;
        EXPECT_TRUE(conversionSettings.solidCellStale) << c.value;
        EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXT")->GetLabel(), c.label);
    }
}

TEST_F(SettingsTest, HiddenControlsStillDoTheirPart)
{
    // "I" / "X" toggle on the hidden button.
    wxButton* same = Get<wxButton>("ID_BUTTONSAME");
    // Two clicks bring the label back to where it began, which covers both directions of the
    // toggle.
    Click(same);
    EXPECT_EQ(same->GetLabel(), "X");
    Click(same);
    EXPECT_EQ(same->GetLabel(), "I");

    // Watching needs every cell stacked, so it takes the speed mode off and
    // gives it back; it toggles whatever the box shows.
    wxCheckBox* speed = Get<wxCheckBox>("ID_CHECKBOXSPEED");
    wxCheckBox* watch = Get<wxCheckBox>("ID_CHECKBOXWATCH");
    Tick(watch, true);
    EXPECT_TRUE(conversionSettings.watchGrow);
    EXPECT_FALSE(speed->GetValue());
    // The box is ticked to the same value a second time, yet watching goes off, because the
    // handler flips its own state on each event. A handler that read the box would leave watchGrow
    // true here.
    Tick(watch, true);
    EXPECT_FALSE(conversionSettings.watchGrow);
    EXPECT_TRUE(speed->GetValue());

    // The tint slider is not the only one that makes the solid cell's text stale; the flag is
    // cleared here so that this slider alone can set it.
    conversionSettings.solidCellStale = false;
    SlideTo(Get<wxSlider>("ID_SLIDERMAX"), 77);
    EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTMAX")->GetLabel(), "77");
    EXPECT_TRUE(conversionSettings.solidCellStale);
}

}  // namespace
