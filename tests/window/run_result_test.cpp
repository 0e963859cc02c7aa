// No result lost by a click: the second click of a double click on
// Calculate is no Cancel, a cancelled run says so and its text is marked
// partial wherever it goes, and Edit > Undo brings back the last complete
// result.
#include <fstream>
#include <iterator>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "cancel_guard.h"
#include "conversion_settings.h"
#include "hooked_frame.h"
#include "file_prompts.h"
#include "window_test_support.h"

namespace {

using RunResultTest = FrameTest;

// A click on Calculate as the toolkit delivers it at the run's next event pump.
void QueueCalculateClick(wxWindow* frame)
{
    wxWindow* button = wxWindow::FindWindowByName("ID_BUTTON", frame);
    auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
    click->SetEventObject(button);
    wxQueueEvent(button->GetEventHandler(), click);
}

void Menu(wxFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame->ProcessWindowEvent(event);
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string FileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

wxString Status(wxFrame* frame)
{
    return frame->GetStatusBar()->GetStatusText();
}

TEST_F(RunResultTest, OnlyAClickAfterTheDoubleClickTimeCancels)
{
    const struct {
        const char* what;
        int waitMs;  // from the run's start to the second click
        bool cancels;
    } cases[] = {
        {"the second click of a double click", 0, false},
        {"half the double-click time later", static_cast<int>(CancelGuard::Interval().count() / 2), false},
        {"after the double-click time", static_cast<int>(CancelGuard::Interval().count() + 60), true},
    };
    const wxString path = SavePicture(DrawnPicture(200, 120), "double-click");
    const std::string whole = CliText(path, {});
    ASSERT_FALSE(whole.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* hooked = new HookedFrame;
        UseFrame(hooked);
        conversionSettings = ConversionSettings();
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        ASSERT_EQ(RunTextBytes(), whole);
        const int wait = c.waitMs;
        hooked->cells = 0;
        hooked->onCell = [wait](HookedFrame& f, int cell) {
            if (cell != 2) return;
            SleepAtLeast(wait);
            QueueCalculateClick(&f);
        };
        Click(Get<wxButton>("ID_BUTTON"));
        if (c.cancels) {
            EXPECT_TRUE(conversionSettings.stopRequested);
            EXPECT_LT(RunTextBytes().size(), whole.size());
            EXPECT_TRUE(Status(frame).StartsWith("Cancelled at ")) << Status(frame);
        } else {
            EXPECT_FALSE(conversionSettings.stopRequested);
            EXPECT_EQ(RunTextBytes(), whole);
            EXPECT_TRUE(Status(frame).StartsWith("Finished: 100% - ")) << Status(frame);
        }
        EXPECT_EQ(Get<wxButton>("ID_BUTTON")->GetLabel(), "Calculate Murgle-Image");
    }
}

TEST_F(RunResultTest, ACancelledRunIsPartialEverywhereAndUndoBringsBackTheLastResult)
{
    auto* hooked = new HookedFrame;
    UseFrame(hooked);
    const wxString path = SavePicture(DrawnPicture(200, 300), "cancelled-run");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    const std::string whole = CliText(path, {});
    ASSERT_EQ(RunTextBytes(), whole);
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_FALSE(bar->IsEnabled(wxID_UNDO));

    // Cancel in the middle of the run, once the double-click time is over.
    hooked->cells = 0;
    hooked->onCell = [](HookedFrame& f, int cell) {
        if (cell != 200) return;
        WaitPastDoubleClickTime();
        QueueCalculateClick(&f);
    };
    Click(Get<wxButton>("ID_BUTTON"));
    hooked->onCell = nullptr;
    const std::string partial = RunTextBytes();
    ASSERT_LT(partial.size(), whole.size());
    ASSERT_EQ(whole.compare(0, partial.size(), partial), 0);

    // "Cancelled at P %: R of N rows" with the rows the partial text completed.
    const wxString status = Status(frame);
    const wxString rows = wxString::Format("%zu of %zu rows", Count(partial, "<br/>"), Count(whole, "<br/>"));
    EXPECT_TRUE(status.StartsWith("Cancelled at ")) << status;
    EXPECT_TRUE(status.Contains(" %: " + rows + ", partial text: ")) << status;
    EXPECT_FALSE(status.Contains("Finished")) << status;
    EXPECT_TRUE(wxString(Get<wxStaticText>("ID_STATICTEXTLENGTH")->GetLabel()).StartsWith("Partial: "));

    // Copied and saved, the text says it is partial.
    Menu(frame, MurgleImgFrame::ID_MENUCOPYTEXT);
    EXPECT_TRUE(Status(frame).Contains("a partial text: Cancelled at ")) << Status(frame);
    const wxString saved = wxFileName(wxFileName::GetTempDir(), "partial.txt").GetFullPath();
    const SaveFilePrompt previous = SetSaveFilePrompt([&saved](wxWindow*, const SaveRequest&) {
        return SaveChoice{saved, 0};
    });
    Menu(frame, wxID_SAVEAS);
    SetSaveFilePrompt(previous);
    EXPECT_EQ(FileBytes(saved), partial);
    EXPECT_TRUE(Status(frame).Contains("a partial text: Cancelled at ")) << Status(frame);
    wxRemoveFile(saved);

    // Undo shows the whole text again, in the pane too.
    ASSERT_TRUE(bar->IsEnabled(wxID_UNDO));
    Menu(frame, wxID_UNDO);
    EXPECT_EQ(RunTextBytes(), whole);
    EXPECT_FALSE(bar->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(wxString(Get<wxStaticText>("ID_STATICTEXTLENGTH")->GetLabel()).StartsWith("Partial"));
    EXPECT_TRUE(Status(frame).StartsWith("The last complete result is back: ")) << Status(frame);
    WaitForPreview();
    wxString lines = wxString::FromUTF8(whole);
    lines.Replace("<br/>", "\n");
    wxString shown = PageText();
    EXPECT_EQ(shown.Trim(), lines.Trim());
    Menu(frame, MurgleImgFrame::ID_MENUCOPYTEXT);
    EXPECT_FALSE(Status(frame).Contains("partial")) << Status(frame);
}

}  // namespace
