// The preparation section's Font choice: the fonts with the marks after
// "none", a font that converts as the converter's --font does and names
// itself in the preview page, a font that cannot be taken refused with the
// converter's words and the previous choice kept; File > Export Picture,
// which draws the text as --png does; and a status bar that says what the
// window is doing from the first moment of a run.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "conversion_settings.h"
#include "file_prompts.h"
#include "font_list.h"
#include "hooked_frame.h"
#include "pane_actions.h"
#include "window_test_support.h"

namespace {

using FontChoiceTest = FrameTest;

std::string FileBytes(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, "rb");
    if (!file.IsOpened()) return bytes;
    bytes.resize(static_cast<std::size_t>(file.Length()));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    return bytes;
}

void Menu(wxFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame->ProcessWindowEvent(event);
}

// Puts `path` in place of the save dialog while it lives.
class ScopedSaveAnswer {
public:
    explicit ScopedSaveAnswer(const wxString& path)
    {
        SetSaveFilePrompt([path, this](wxWindow*, const SaveRequest& request) {
            asked = request;
            return SaveChoice{path, 0};
        });
    }
    ~ScopedSaveAnswer() { SetSaveFilePrompt(SaveFilePrompt()); }
    SaveRequest asked;
};

// Picks the font entry named `family` and waits for the new result.
void PickFont(MurgleImgFrame* frame, const wxString& family)
{
    auto* fonts = FindControl<wxChoice>(frame, "ID_CHOICEFONT");
    ASSERT_NE(fonts, nullptr);
    const int entry = fonts->FindString(family, true);
    ASSERT_GT(entry, 0) << family;
    ChooseEntry(fonts, entry);
}

TEST_F(FontChoiceTest, NoneFirstThenTheFontsThatHaveTheMarks)
{
    auto* fonts = Get<wxChoice>("ID_CHOICEFONT");
    ASSERT_NE(fonts, nullptr);
    const std::vector<std::string> families = FontsWithMarks();
    ASSERT_FALSE(families.empty());
    ASSERT_EQ(fonts->GetCount(), families.size() + 1);
    EXPECT_EQ(fonts->GetSelection(), 0);
    EXPECT_EQ(fonts->GetString(0), "None (built-in marks)");
    for (std::size_t i = 0; i < families.size(); ++i)
        EXPECT_EQ(fonts->GetString(static_cast<unsigned>(i + 1)), wxString::FromUTF8(families[i]));
}

TEST_F(FontChoiceTest, AFontConvertsAsTheConvertersFontAndThePageNamesIt)
{
    const wxString path = SavePicture(DrawnPicture(160, 100), "font-choice");
    const std::string without = CliText(path, {});
    auto* counting = new HookedFrame;
    UseFrame(counting);
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    ASSERT_EQ(RunTextBytes(), without);
    wxMenuBar* bar = frame->GetMenuBar();
    // A text made with the built-in marks is not a font's to draw.
    EXPECT_FALSE(bar->IsEnabled(MurgleImgFrame::ID_MENUEXPORTPICTURE));

    for (const char* family : {"FreeSerif", "Noto Sans"}) {
        SCOPED_TRACE(family);
        const int runs = counting->runs;
        PickFont(frame, family);
        // Converted again on its own, after the pause the other preparation settings take.
        ASSERT_TRUE(WaitUntil([&] { return counting->runs > runs && !frame->Running(); }));
        const wxString cliPage = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/cli-page-");
        const std::string with = CliText(path, {"--font", family, "--preview", cliPage});
        EXPECT_NE(with, without);
        EXPECT_EQ(RunTextBytes(), with);
        EXPECT_TRUE(bar->IsEnabled(MurgleImgFrame::ID_MENUEXPORTPICTURE));

        // The page names the font: it is the converter's --preview page.
        const wxString page = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/font-page-");
        {
            ScopedSaveAnswer answer(page);
            Menu(frame, MurgleImgFrame::ID_MENUSAVEPAGE);
        }
        EXPECT_NE(FileBytes(page).find(family), std::string::npos);
        EXPECT_EQ(FileBytes(page), FileBytes(cliPage));
        wxRemoveFile(page);
        wxRemoveFile(cliPage);
    }

    // Back to none: the built-in marks again.
    const int runs = counting->runs;
    ChooseEntry(Get<wxChoice>("ID_CHOICEFONT"), 0);
    ASSERT_TRUE(WaitUntil([&] { return counting->runs > runs && !frame->Running(); }));
    EXPECT_EQ(RunTextBytes(), without);
    EXPECT_FALSE(bar->IsEnabled(MurgleImgFrame::ID_MENUEXPORTPICTURE));
}

TEST_F(FontChoiceTest, AFontThatCannotBeTakenIsRefusedInTheConvertersWords)
{
    const struct {
        const char* family;
        const char* says;  // what the converter says of --font FAMILY
    } cases[] = {
        {"No Such Font", "unknown font 'No Such Font'"},
        {"DejaVu Sans Mono", "the font 'DejaVu Sans Mono' lacks the combining mark U+0340"},
    };
    auto* fonts = Get<wxChoice>("ID_CHOICEFONT");
    const int serif = fonts->FindString("FreeSerif", true);
    ASSERT_GT(serif, 0);
    ChooseEntry(fonts, serif);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        // An entry as a font that went away since the list was made would be.
        const int entry = static_cast<int>(fonts->Append(c.family));
        SeenBox box;
        {
            RecordBox answer(&box);
            wxTestingModalHook hook;
            hook.AddExpectation(answer);
            ChooseEntry(fonts, entry);
            hook.CheckUnmetExpectations();
        }
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(box.caption, "Font");
        EXPECT_TRUE(box.message.Contains(c.says)) << box.message;
        EXPECT_TRUE(box.message.Contains("fc-list :charset=")) << box.message;
        EXPECT_TRUE(box.style & wxICON_ERROR);
        // The previous choice stays.
        EXPECT_EQ(fonts->GetSelection(), serif);
        fonts->Delete(static_cast<unsigned>(entry));
    }
}

TEST_F(FontChoiceTest, ExportPictureDrawsTheTextAsTheConvertersPng)
{
    const wxString path = SavePicture(DrawnPicture(120, 90), "export");
    PickFont(frame, "FreeSerif");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    ASSERT_EQ(RunTextBytes(), CliText(path, {"--font", "FreeSerif"}));
    const wxString cliPng = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/cli-png-");
    CliText(path, {"--font", "FreeSerif", "--png", cliPng});
    const std::string expected = FileBytes(cliPng);
    wxRemoveFile(cliPng);
    ASSERT_FALSE(expected.empty());

    const wxString exported = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/export-");
    {
        ScopedSaveAnswer answer(exported);
        Menu(frame, MurgleImgFrame::ID_MENUEXPORTPICTURE);
        EXPECT_EQ(answer.asked.defaultName, "export.png");
    }
    EXPECT_EQ(FileBytes(exported), expected);
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Saved " + exported));
    wxRemoveFile(exported);

    // Written whole or not at all: a folder that cannot be written leaves nothing.
    const wxString unwritable = "/proc/no-such-folder/picture.png";
    SeenBox box;
    {
        ScopedSaveAnswer answer(unwritable);
        RecordBox failed(&box);
        wxTestingModalHook hook;
        hook.AddExpectation(failed);
        Menu(frame, MurgleImgFrame::ID_MENUEXPORTPICTURE);
        hook.CheckUnmetExpectations();
    }
    EXPECT_EQ(box.caption, "Export Picture");
    EXPECT_FALSE(wxFileName::FileExists(unwritable));
}

// A window that notes what its status bar said when the run started.
class StatusAtStart : public MurgleImgFrame {
public:
    StatusAtStart() : MurgleImgFrame(nullptr, -1) {}
    void RunStarted(const RunGeometry& geometry) override
    {
        said.push_back(GetStatusBar()->GetStatusText());
        MurgleImgFrame::RunStarted(geometry);
    }
    std::vector<wxString> said;
};

TEST_F(FontChoiceTest, TheStatusSaysWhatIsHappeningFromTheFirstMoment)
{
    auto* watched = new StatusAtStart;
    UseFrame(watched);
    const wxString path = SavePicture(DrawnPicture(300, 200), "first-moment");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    // Before the first cell the run prepares the picture; the bar says it converts.
    ASSERT_EQ(watched->said.size(), 1u);
    EXPECT_EQ(watched->said[0], wxString::FromUTF8("Converting\u2026"));
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("Finished: 100% - "));

    // While a file is read the bar names it; a file that cannot be read
    // leaves the bar as it was.
    const wxString before = frame->GetStatusBar()->GetStatusText();
    const wxString broken = wxFileName(wxFileName::GetTempDir(), "broken-moment.png").GetFullPath();
    {
        wxFFile file(broken, "wb");
        file.Write(std::string("\x89PNG\r\n\x1a\nnot a picture"));
    }
    wxString whileReading;
    class NoteStatus : public wxExpectModalBase<wxMessageDialog, NoteStatus> {
    public:
        NoteStatus(wxFrame* frame, wxString* seen) : frame_(frame), seen_(seen) {}

    protected:
        int OnInvoked(wxMessageDialog*) const override
        {
            *seen_ = frame_->GetStatusBar()->GetStatusText();
            return wxID_OK;
        }

    private:
        wxFrame* frame_;
        wxString* seen_;
    };
    {
        NoteStatus note(frame, &whileReading);
        wxTestingModalHook hook;
        hook.AddExpectation(note);
        EXPECT_FALSE(frame->OpenPictureFile(broken));
        hook.CheckUnmetExpectations();
    }
    EXPECT_EQ(whileReading, wxString::FromUTF8("Reading broken-moment.png\u2026"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), before);
    wxRemoveFile(broken);
}

}  // namespace
