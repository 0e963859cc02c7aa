// A result that follows its settings: a preparation change converts again
// by itself after a short pause, stopping a run in flight and keeping the
// last complete result until the new one is complete; a settings pane
// change marks the result out of date until Calculate.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "conversion_settings.h"
#include "hooked_frame.h"
#include "pane_actions.h"
#include "write_preview.h"
#include "window_test_support.h"

namespace {

using AutoRerunTest = FrameTest;

// The text as the preview page reads: a line per row.
wxString AsPage(const std::string& text)
{
    wxString lines = wxString::FromUTF8(text);
    lines.Replace("<br/>", "\n");
    return lines.Trim();
}

wxString CountLabel(wxWindow* frame)
{
    return FindControl<wxStaticText>(frame, "ID_STATICTEXTLENGTH")->GetLabel();
}

TEST_F(AutoRerunTest, APreparationChangeConvertsAgainAfterAPause)
{
    const wxString path = SavePicture(DrawnPicture(170, 110), "rerun");
    const struct {
        const char* what;
        std::function<void(wxWindow*)> change;
        std::vector<wxString> cli;
    } cases[] = {
        {"characters per row", [](wxWindow* f) { TypeInto(FindControl<wxSpinCtrl>(f, "ID_SPINCOLUMNS"), 20); },
         {"--columns", "20"}},
        {"invert", [](wxWindow* f) { Tick(FindControl<wxCheckBox>(f, "ID_CHECKBOXINVERT"), true); }, {"--invert"}},
        {"dither", [](wxWindow* f) { ChooseEntry(FindControl<wxChoice>(f, "ID_CHOICETONE"), 3); }, {"--dither"}},
    };
    const std::string before = CliText(path, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* counting = new HookedFrame;
        UseFrame(counting);
        conversionSettings = ConversionSettings();
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        ASSERT_EQ(RunTextBytes(), before);
        c.change(frame);
        // Nothing yet: the run waits for the settings to rest.
        EXPECT_EQ(counting->runs, 1);
        EXPECT_EQ(RunTextBytes(), before);
        const std::string after = CliText(path, c.cli);
        ASSERT_NE(after, before);
        EXPECT_TRUE(WaitUntil([&] { return counting->runs == 2 && !frame->Running(); }, 20));
        EXPECT_EQ(RunTextBytes(), after);
        EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Finished: 100% - "));
    }
}

TEST_F(AutoRerunTest, AChangeMidRunStopsItAndKeepsTheLastCompleteResultUntilTheNewOne)
{
    auto* counting = new HookedFrame;
    UseFrame(counting);
    const wxString path = SavePicture(DrawnPicture(200, 240), "rerun-mid");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    const std::string whole = CliText(path, {});
    ASSERT_EQ(RunTextBytes(), whole);
    const wxString figures = CountLabel(frame);
    WaitForPreview();
    ASSERT_EQ(PageText().Trim(), AsPage(whole));

    // Calculate again, and tick Invert while that run is in its first rows.
    counting->onCell = [](HookedFrame& f, int cell) {
        if (cell == 40) Tick(FindControl<wxCheckBox>(&f, "ID_CHECKBOXINVERT"), true);
    };
    counting->cells = 0;
    Click(Get<wxButton>("ID_BUTTON"));
    counting->onCell = nullptr;
    // The stopped run's text went nowhere: the last complete result is shown.
    EXPECT_LT(counting->cells, 200);
    EXPECT_EQ(RunTextBytes(), whole);
    EXPECT_EQ(CountLabel(frame), figures);
    EXPECT_FALSE(PreviewPending());  // no page was sent to the pane
    EXPECT_FALSE(frame->GetStatusBar()->GetStatusText().StartsWith("Cancelled"));

    EXPECT_TRUE(WaitUntil([&] { return counting->runs == 3 && !frame->Running(); }, 20));
    const std::string inverted = CliText(path, {"--invert"});
    EXPECT_EQ(RunTextBytes(), inverted);
    WaitForPreview();
    EXPECT_EQ(PageText().Trim(), AsPage(inverted));
}

TEST_F(AutoRerunTest, ASettingsChangeMarksTheResultOutOfDateUntilCalculate)
{
    OpenPicture(DrawnPicture(170, 110));
    const std::string converted = RunTextBytes();
    wxButton* calculate = Get<wxButton>("ID_BUTTON");
    const wxColour normal = calculate->GetBackgroundColour();
    auto settle = [] {
        WaitUntil([] { wxTheApp->ProcessIdle(); return false; }, 0.3);
    };
    settle();
    EXPECT_FALSE(CountLabel(frame).StartsWith("Out of date"));

    Tick(Get<wxCheckBox>("ID_CHECKBOXCROP"), true);  // Block Mode
    settle();
    EXPECT_TRUE(CountLabel(frame).StartsWith("Out of date: ")) << CountLabel(frame);
    EXPECT_NE(calculate->GetBackgroundColour(), normal);
    EXPECT_EQ(RunTextBytes(), converted);  // the settings pane converts on Calculate only

    Tick(Get<wxCheckBox>("ID_CHECKBOXCROP"), false);  // back as the result was made
    settle();
    EXPECT_FALSE(CountLabel(frame).StartsWith("Out of date"));
    EXPECT_EQ(calculate->GetBackgroundColour(), normal);

    Tick(Get<wxCheckBox>("ID_CHECKBOXCROP"), true);
    settle();
    ASSERT_TRUE(CountLabel(frame).StartsWith("Out of date: "));
    Click(calculate);
    settle();
    EXPECT_NE(RunTextBytes(), converted);
    EXPECT_FALSE(CountLabel(frame).StartsWith("Out of date"));
    EXPECT_EQ(calculate->GetBackgroundColour(), normal);
}

}  // namespace
