// Converting in the window: the text equals the converter's, the preview
// reaches the pane, and Cancel, the split error, an error inside a run and
// closing the window each end a run cleanly.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/webview.h>
#include <wx/weakref.h>

#include "browser_control.h"
#include "conversion_settings.h"
#include "run_status.h"
#include "window_test_support.h"
#include "write_preview.h"

namespace {

using RunTest = FrameTest;

const wxString kCalculate = "Calculate Murgle-Image";

// The run text as a reader of the page sees it: a line per "<br/>".
wxString AsLines(const wxString& runText)
{
    wxString lines = runText;
    lines.Replace("<br/>", "\n");
    return lines;
}

wxString WithoutFinalBreak(const wxString& text)
{
    return text.EndsWith("\n") ? text.Left(text.length() - 1) : text;
}

// The controls a run locks, which its end or Cancel gives back.
const char* const kLockedByRun[] = {"ID_SLIDER",        "ID_SLIDERWIDTH",  "ID_SLIDERHEIGHT", "ID_BUTTONNEW",
                                    "ID_SPINCTRLSPLIT", "ID_CHECKBOXSPLIT", "ID_BUTTONPICK"};

struct OptionSet {
    const char* what;
    std::vector<wxString> cli;
    std::function<void(wxWindow*)> apply;  // the same options set in the window
};

void SetSplit(wxWindow* frame, int size)
{
    FindControl<wxCheckBox>(frame, "ID_CHECKBOXSPLIT")->SetValue(true);
    FindControl<wxSpinCtrl>(frame, "ID_SPINCTRLSPLIT")->SetValue(size);
}

TEST_F(RunTest, WindowTextEqualsTheConvertersAndReachesThePane)
{
    const wxImage picture = DrawnPicture(170, 110);
    const wxString path = SavePicture(picture, "options");
    const OptionSet sets[] = {
        {"defaults", {}, [](wxWindow*) {}},
        {"no-break space, every cell stacked",
         {"--fill", "nbsp", "--no-speed"},
         [](wxWindow* f) {
             Choose(FindControl<wxRadioButton>(f, "ID_RADIOBUTTON2"));
             FindControl<wxCheckBox>(f, "ID_CHECKBOXSPEED")->SetValue(false);
         }},
        {"minus, block mode, blur, no border, unlinked sizes",
         {"--fill", "minus", "--block", "--blur", "--no-border", "--width", "150", "--height", "120"},
         [](wxWindow* f) {
             Choose(FindControl<wxRadioButton>(f, "ID_RADIOBUTTON3"));
             FindControl<wxCheckBox>(f, "ID_CHECKBOXCROP")->SetValue(true);
             FindControl<wxCheckBox>(f, "ID_CHECKBOXBLUR")->SetValue(true);
             FindControl<wxCheckBox>(f, "ID_CHECKBOXBORDER")->SetValue(false);
             FindControl<wxCheckBox>(f, "ID_CHECKBOXAR")->SetValue(false);
             SlideTo(FindControl<wxSlider>(f, "ID_SLIDERWIDTH"), 150);
             SlideTo(FindControl<wxSlider>(f, "ID_SLIDERHEIGHT"), 120);
         }},
        {"comma, tint 33, split into boxes",
         {"--fill", "comma", "--tint", "33", "--split", "700"},
         [](wxWindow* f) {
             Choose(FindControl<wxRadioButton>(f, "ID_RADIOBUTTON4"));
             SlideTo(FindControl<wxSlider>(f, "ID_SLIDER"), 33);
             SetSplit(f, 700);
         }},
    };
    for (const OptionSet& set : sets) {
        SCOPED_TRACE(set.what);
        SetUp();
        set.apply(frame);
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        const std::string expected = CliText(path, set.cli);
        EXPECT_EQ(RunTextBytes(), expected);
        if (set.what == sets[3].what) {
            EXPECT_TRUE(conversionSettings.runText.StartsWith("Profile InputBox 1:<br/>"));
        }

        WaitForPreview();
        wxString shown = PageText();
        shown.Replace(wxString(wxT('\u00A0')), " ");
        wxString lines = AsLines(conversionSettings.runText);
        lines.Replace(wxString(wxT('\u00A0')), " ");
        EXPECT_EQ(WithoutFinalBreak(shown), WithoutFinalBreak(lines));
    }
}

// A GIF's transparent colour arrives as a mask, which showing the picture
// as a bitmap repaints; without the border those pixels are read as they
// come back, with it they turn white. Either way the window reads what the
// converter reads.
TEST_F(RunTest, MaskedPictureGivesTheConvertersTextWithAndWithoutBorder)
{
    const wxString path = MURGLE_FIXTURE_DIR "/transparent-large.gif";
    for (bool border : {true, false}) {
        SCOPED_TRACE(border ? "border" : "no border");
        SetUp();
        FindControl<wxCheckBox>(frame, "ID_CHECKBOXBORDER")->SetValue(border);
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        const std::string expected = CliText(path, border ? std::vector<wxString>{} : std::vector<wxString>{"--no-border"});
        EXPECT_EQ(RunTextBytes(), expected);
    }
}

TEST_F(RunTest, EndOfRunRestoresControlsAndShowsTotals)
{
    OpenPicture(DrawnPicture(90, 70));
    EXPECT_EQ(Get<wxButton>("ID_BUTTON")->GetLabel(), kCalculate);
    for (const char* name : kLockedByRun) EXPECT_TRUE(Get<wxWindow>(name)->IsEnabled()) << name;
    // The same figures as the preparation section's count, as plain integers.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              "Finished: 100% - " + Get<wxStaticText>("ID_STATICTEXTLENGTH")->GetLabel() +
                  wxString::Format(", %.0f marks", conversionSettings.markTotal));
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().Contains(
        wxString::Format(", %zu characters, ", conversionSettings.runText.length())));
    wxGauge* gauge = Get<wxGauge>("ID_GAUGE1");
    EXPECT_EQ(gauge->GetRange(), 110 * 80);  // the picture with its border
    EXPECT_EQ(gauge->GetValue(), gauge->GetRange());
    EXPECT_TRUE(wxString(Get<wxWindow>("ID_STATICTEXTLABEL")->GetLabel()).StartsWith("Resulting number"));
    EXPECT_FALSE(conversionSettings.askForImage);
}

// A window that records what its progress controls hold after each cell.
class WatchedFrame : public MurgleImgFrame {
public:
    WatchedFrame() : MurgleImgFrame(nullptr, -1) {}

    void CellDone(const RunProgress& progress) override
    {
        MurgleImgFrame::CellDone(progress);
        ++cells;
        if (GetStatusBar()->GetStatusText() != WorkingStatusText(progress)) ++statusMismatches;
        wxGauge* gauge = FindControl<wxGauge>(this, "ID_GAUGE1");
        if (gauge->GetValue() != std::min<std::int64_t>(progress.progressUnits, gauge->GetRange())) ++gaugeMismatches;
        if (onCell) onCell(*this, cells);
    }

    void RunStarted(const RunGeometry& geometry) override
    {
        ++runs;
        MurgleImgFrame::RunStarted(geometry);
    }

    int runs = 0, cells = 0, statusMismatches = 0, gaugeMismatches = 0;
    std::function<void(WatchedFrame&, int cell)> onCell;
};

TEST_F(RunTest, EveryCellLeavesItsOwnStatusAndGaugeValue)
{
    auto* watched = new WatchedFrame;
    UseFrame(watched);
    OpenPicture(DrawnPicture(200, 120));
    EXPECT_GT(watched->cells, 100);
    EXPECT_EQ(watched->statusMismatches, 0);
    EXPECT_EQ(watched->gaugeMismatches, 0);
}

void QueueClick(wxWindow* frame, const char* name)
{
    wxWindow* button = wxWindow::FindWindowByName(name, frame);
    auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
    click->SetEventObject(button);
    wxQueueEvent(button->GetEventHandler(), click);
}

TEST_F(RunTest, CancelStopsMidRowAndNothingStartsWhileTheRunWindsDown)
{
    auto* watched = new WatchedFrame;
    watched->onCell = [](WatchedFrame& f, int cell) {
        // Cell 30 lies in the black block of the first row.
        if (cell != 30) return;
        // A click within the double-click time of the start is no Cancel.
        WaitPastDoubleClickTime();
        // Delivered together at the next event pump: Cancel, then a second
        // Calculate and an Open New Image, which must start nothing.
        QueueClick(&f, "ID_BUTTON");
        QueueClick(&f, "ID_BUTTON");
        QueueClick(&f, "ID_BUTTONNEW");
    };
    UseFrame(watched);
    const wxString path = SavePicture(DrawnPicture(200, 120), "cancelled");
    ScopedImagePrompt prompt(path);
    Click(Get<wxButton>("ID_BUTTONNEW"));

    EXPECT_EQ(prompt.Calls(), 1);
    EXPECT_EQ(watched->runs, 1);
    EXPECT_EQ(watched->cells, 31);  // the cell in progress ends, then the run
    EXPECT_TRUE(conversionSettings.stopRequested);
    const std::string partial = RunTextBytes();
    ASSERT_FALSE(partial.empty());
    EXPECT_FALSE(conversionSettings.runText.EndsWith("<br/>"));
    EXPECT_EQ(CliText(path, {}).compare(0, partial.size(), partial), 0) << "not a beginning of the whole text";

    EXPECT_EQ(Get<wxButton>("ID_BUTTON")->GetLabel(), kCalculate);
    for (const char* name : kLockedByRun) EXPECT_TRUE(Get<wxWindow>(name)->IsEnabled()) << name;
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Cancelled at ")) << frame->GetStatusBar()->GetStatusText();
    WaitForPreview();
    EXPECT_EQ(WithoutFinalBreak(PageText()), WithoutFinalBreak(AsLines(conversionSettings.runText)));
}

// A picture of many cells is converted on every core and followed a row at
// a time: the status and the gauge show each row's last cell, a Cancel
// stops the run at the end of the row it came in, and the text, whole or
// partial, is the converter's.
TEST_F(RunTest, ALargePictureIsFollowedARowAtATimeWithTheConvertersText)
{
    const wxString path = SavePicture(DrawnPicture(1800, 1400), "large");  // 304 x 71 cells with the border
    const std::string whole = CliText(path, {});
    const int rowCount = (1400 + 10 + 19) / 20;
    for (int cancelAfter : {0, 10}) {  // rows; 0: no Cancel
        SCOPED_TRACE(cancelAfter);
        SetUp();
        auto* watched = new WatchedFrame;
        watched->onCell = [cancelAfter](WatchedFrame& f, int cell) {
            if (cell != cancelAfter) return;
            WaitPastDoubleClickTime();
            QueueClick(&f, "ID_BUTTON");
        };
        UseFrame(watched);
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        EXPECT_EQ(watched->cells, cancelAfter ? cancelAfter : rowCount);
        EXPECT_EQ(watched->statusMismatches, 0);
        EXPECT_EQ(watched->gaugeMismatches, 0);
        std::string expected = whole;
        if (cancelAfter) {
            // The rows before the Cancel, each with its terminator.
            std::size_t end = 0;
            for (int row = 0; row < cancelAfter; ++row) end = whole.find("<br/>", end) + 5;
            expected = whole.substr(0, end);
        }
        EXPECT_EQ(RunTextBytes(), expected);
        EXPECT_EQ(conversionSettings.stopRequested, cancelAfter > 0);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText().StartsWith("Cancelled at "), cancelAfter > 0)
            << frame->GetStatusBar()->GetStatusText();
    }
}

TEST_F(RunTest, TooLongARowShowsTheSplitErrorAndStops)
{
    const wxString path = SavePicture(DrawnPicture(170, 110), "split");
    SetSplit(frame, 60);
    SeenBox box;
    wxTEST_DIALOG(OpenPicture(DrawnPicture(170, 110)), RecordBox(&box));
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.caption, "Error during Conversion");
    EXPECT_TRUE(box.message.StartsWith("While trying to split this Murgle-Image every 60 chars\nan error occured."))
        << box.message;
    EXPECT_TRUE(box.style & wxICON_ERROR);
    EXPECT_TRUE(conversionSettings.stopRequested);
    EXPECT_EQ(RunTextBytes(), CliText(path, {"--split", "60"}, 3));  // the text up to the row too long
    EXPECT_FALSE(conversionSettings.runText.Contains("Profile InputBox"));
    EXPECT_EQ(Get<wxButton>("ID_BUTTON")->GetLabel(), kCalculate);
    for (const char* name : kLockedByRun) EXPECT_TRUE(Get<wxWindow>(name)->IsEnabled()) << name;
}

TEST_F(RunTest, AnErrorInsideARunEndsItAsAStoppedRunAndSaysSo)
{
    auto* watched = new WatchedFrame;
    watched->onCell = [](WatchedFrame&, int cell) {
        if (cell == 25) throw std::bad_alloc();
    };
    UseFrame(watched);
    SeenBox box;
    wxTEST_DIALOG(OpenPicture(DrawnPicture(200, 120)), RecordBox(&box));
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.caption, "Error during Conversion");
    EXPECT_TRUE(box.message.Contains("not enough memory")) << box.message;
    EXPECT_TRUE(box.style & wxICON_ERROR);
    EXPECT_TRUE(conversionSettings.stopRequested);
    EXPECT_EQ(Get<wxButton>("ID_BUTTON")->GetLabel(), kCalculate);
    for (const char* name : kLockedByRun) EXPECT_TRUE(Get<wxWindow>(name)->IsEnabled()) << name;
    // A stop is never reported as a finished run.
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Stopped at ")) << frame->GetStatusBar()->GetStatusText();

    // The window works on: the next Calculate converts the same picture.
    watched->onCell = nullptr;
    Click(Get<wxButton>("ID_BUTTON"));
    EXPECT_FALSE(conversionSettings.stopRequested);
    EXPECT_TRUE(conversionSettings.runText.EndsWith("<br/>"));
}

TEST_F(RunTest, ClosingDuringARunStopsItThenCloses)
{
    auto* watched = new WatchedFrame;
    watched->onCell = [](WatchedFrame& f, int cell) {
        if (cell == 30) f.CallAfter([&f] { f.Close(); });
    };
    UseFrame(watched);
    wxWeakRef<wxWindow> alive(frame);
    OpenPicture(DrawnPicture(200, 120));
    EXPECT_TRUE(conversionSettings.stopRequested);
    EXPECT_LT(watched->cells, 40);
    ASSERT_TRUE(WaitUntil([&alive] {
        wxTheApp->ProcessIdle();
        return !alive;
    }));
    frame = nullptr;  // gone with its own close
}

TEST_F(RunTest, PerCellPreviewAndWatchModeEndWithTheFinalText)
{
    const struct {
        const char* what;
        const char* box;
        int width, height;
    } cases[] = {
        {"Show preview (slow)", "ID_CHECKBOXPRE", 120, 80},
        {"Watch Murgles grow (very slow)", "ID_CHECKBOXWATCH", 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tick(Get<wxCheckBox>(c.box), true);
        Get<wxCheckBox>("ID_CHECKBOXBORDER")->SetValue(false);
        const wxString path = SavePicture(DrawnPicture(c.width, c.height), "previewed");
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        const bool speed = Get<wxCheckBox>("ID_CHECKBOXSPEED")->GetValue();
        std::vector<wxString> cli{"--no-border"};
        if (!speed) cli.push_back("--no-speed");
        EXPECT_EQ(RunTextBytes(), CliText(path, cli));
        WaitForPreview();
        EXPECT_EQ(WithoutFinalBreak(PageText()), WithoutFinalBreak(AsLines(conversionSettings.runText)));
        conversionSettings.watchGrow = false;
    }
}

void SetClipboardText(const wxString& text)
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

TEST_F(RunTest, CopyFromThePaneGivesTheExactCharacters)
{
    const wxString path = SavePicture(DrawnPicture(130, 90), "copied");
    const struct {
        const char* radio;
        const char* fill;
    } fills[] = {{"ID_RADIOBUTTON1", "dot"}, {"ID_RADIOBUTTON2", "nbsp"}, {"ID_RADIOBUTTON3", "minus"},
                 {"ID_RADIOBUTTON4", "comma"}};
    for (const auto& f : fills) {
        SCOPED_TRACE(f.fill);
        SetUp();
        Choose(Get<wxRadioButton>(f.radio));
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        WaitForPreview();
        const wxString sentinel = "nothing copied yet";
        SetClipboardText(sentinel);
        browserControl->WebView()->SelectAll();
        browserControl->WebView()->Copy();
        wxString copied;
        ASSERT_TRUE(WaitUntil([&] {
            copied = ClipboardText();
            return !copied.empty() && copied != sentinel;
        }, 10));
        const wxString expected = AsLines(wxString::FromUTF8(CliText(path, {"--fill", f.fill})));
        EXPECT_EQ(WithoutFinalBreak(copied), WithoutFinalBreak(expected));
    }
}

}  // namespace
