// The preparation pane: the picture the view shows and the run converts is
// the converter's prepared picture, it follows every setting at once, and the
// copied text has the chosen line breaks.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>

#include "conversion_settings.h"
#include "prepared_size.h"
#include "window_test_support.h"

namespace {

using PreparationTest = FrameTest;

// The pane's entries: Off, Threshold, Automatic, Dither.
enum Tone { kOff, kThreshold, kAutomatic, kDither };

void SetColumns(wxWindow* frame, int columns)
{
    wxSpinCtrl* spin = FindControl<wxSpinCtrl>(frame, "ID_SPINCOLUMNS");
    spin->SetValue(columns);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(columns);
    spin->HandleWindowEvent(event);
}

void SetTone(wxWindow* frame, Tone tone, int threshold = 128)
{
    wxChoice* choice = FindControl<wxChoice>(frame, "ID_CHOICETONE");
    choice->SetSelection(tone);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(tone);
    choice->HandleWindowEvent(chosen);
    // The slider is enabled for a threshold only, as a user finds it.
    if (tone == kThreshold) SlideTo(FindControl<wxSlider>(frame, "ID_SLIDERTHRESHOLD"), threshold);
}

// The view shows the picture scaled to fit its pane; these look at the
// picture it shows, which the run converts.
wxSize ShownSize(MurgleImgFrame* frame)
{
    return frame->ShownPictureSize();
}

// The share of black pixels in the view.
double BlackShare(MurgleImgFrame* frame)
{
    const wxImage shown = frame->ShownPicture();
    const long pixels = static_cast<long>(shown.GetWidth()) * shown.GetHeight();
    long black = 0;
    for (long i = 0; i < pixels; ++i) black += shown.GetData()[3 * i] == 0;
    return static_cast<double>(black) / pixels;
}

bool ShowsOnlyBlackAndWhite(MurgleImgFrame* frame)
{
    const wxImage shown = frame->ShownPicture();
    const unsigned char* p = shown.GetData();
    for (long i = 0, n = 3L * shown.GetWidth() * shown.GetHeight(); i < n; ++i)
        if (p[i] != 0 && p[i] != 255) return false;
    return true;
}

struct PreparedSet {
    const char* what;
    std::vector<wxString> cli;
    std::function<void(wxWindow*)> apply;
    wxSize shown;  // the prepared picture of 170 x 110
};

TEST_F(PreparationTest, WindowTextEqualsTheConvertersForAPreparedPicture)
{
    const wxString path = SavePicture(DrawnPicture(170, 110), "prepared");
    const PreparedSet sets[] = {
        {"20 columns, automatic threshold",
         {"--columns", "20", "--threshold", "auto"},
         [](wxWindow* f) {
             SetColumns(f, 20);
             SetTone(f, kAutomatic);
         },
         {100, 65}},
        {"45 columns (enlarged), dither, inverted, no border, a cell every 9",
         {"--columns", "45", "--dither", "--invert", "--no-border", "--width", "150", "--height", "150"},
         [](wxWindow* f) {
             Tick(FindControl<wxCheckBox>(f, "ID_CHECKBOXBORDER"), false);
             SlideTo(FindControl<wxSlider>(f, "ID_SLIDERWIDTH"), 150);
             SetColumns(f, 45);
             SetTone(f, kDither);
             Tick(FindControl<wxCheckBox>(f, "ID_CHECKBOXINVERT"), true);
         },
         {405, 262}},
        {"the picture's own size, threshold 90",
         {"--threshold", "90"},
         [](wxWindow* f) { SetTone(f, kThreshold, 90); },
         {170, 110}},
        {"inverted colours, block mode",
         {"--invert", "--block"},
         [](wxWindow* f) {
             Tick(FindControl<wxCheckBox>(f, "ID_CHECKBOXINVERT"), true);
             FindControl<wxCheckBox>(f, "ID_CHECKBOXCROP")->SetValue(true);
         },
         {170, 110}},
    };
    for (const PreparedSet& set : sets) {
        SCOPED_TRACE(set.what);
        SetUp();
        set.apply(frame);
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        EXPECT_EQ(ShownSize(frame), set.shown);
        const std::string expected = CliText(path, set.cli);
        EXPECT_EQ(RunTextBytes(), expected);
        // The status bar's count is the text's own, <br/> included.
        EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().Contains(
            wxString::Format(", %zu characters, ", conversionSettings.runText.length())));
    }
}

TEST_F(PreparationTest, TheViewFollowsEverySettingAtOnce)
{
    OpenPicture(DrawnPicture(170, 110));
    // Its own size to begin with: 190 pixels with the border, a cell every 6.
    EXPECT_EQ(Get<wxSpinCtrl>("ID_SPINCOLUMNS")->GetValue(), 32);
    EXPECT_EQ(ShownSize(frame), wxSize(170, 110));
    SetColumns(frame, 12);
    EXPECT_EQ(ShownSize(frame), wxSize(52, 34));
    EXPECT_FALSE(ShowsOnlyBlackAndWhite(frame));
    SetTone(frame, kAutomatic);
    EXPECT_TRUE(ShowsOnlyBlackAndWhite(frame));
    // A cell every 15 pixels: the same 12 columns need a wider picture.
    SlideTo(Get<wxSlider>("ID_SLIDERWIDTH"), 90);
    EXPECT_EQ(ShownSize(frame), wxSize(160, 104));
    EXPECT_EQ(RunColumns(160, [&] {
                  RunOptions grid;
                  grid.widthSlider = 90;
                  return grid;
              }()),
              12);
    // Without the border the picture itself gives 12 columns at that step
    // (170 / 15, rounded up): it is not scaled at all.
    Tick(Get<wxCheckBox>("ID_CHECKBOXBORDER"), false);
    EXPECT_EQ(ShownSize(frame), wxSize(170, 110));
    EXPECT_TRUE(ShowsOnlyBlackAndWhite(frame));
    // The threshold slider, let go at a low and at a high level.
    SetTone(frame, kThreshold, 40);
    const double fewBlack = BlackShare(frame);
    SlideTo(Get<wxSlider>("ID_SLIDERTHRESHOLD"), 220);
    EXPECT_GT(BlackShare(frame), fewBlack + 0.05);
    SetTone(frame, kOff);
    EXPECT_FALSE(ShowsOnlyBlackAndWhite(frame));
}

TEST_F(PreparationTest, CopiedTextHasTheChosenLineBreaks)
{
    const wxString path = SavePicture(DrawnPicture(130, 90), "breaks");
    SetColumns(frame, 15);
    SetTone(frame, kDither);
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain line breaks" : "<br/>");
        Tick(Get<wxCheckBox>("ID_CHECKBOXPLAIN"), plain);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject("nothing copied yet"));
            wxTheClipboard->Close();
        }
        Click(Get<wxButton>("ID_BUTTONCOPY"));
        std::vector<wxString> cli{"--columns", "15", "--dither"};
        if (plain) cli.insert(cli.end(), {"--line-breaks", "newline"});
        EXPECT_EQ(std::string(ClipboardText().utf8_str()), CliText(path, cli));
    }
}

}  // namespace
