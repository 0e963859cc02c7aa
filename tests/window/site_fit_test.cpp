// The For choice fits the characters per row as the converter's --for
// does: the run's text is the converter's, one message or the messages
// asked for; the user's count is the most tried; a choice made after the
// result marks Calculate until it is fitted; and the choice is kept
// between launches.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "conversion_settings.h"
#include "hooked_frame.h"
#include "pane_actions.h"
#include "site_length.h"
#include "site_presets.h"
#include "toolkit_text.h"
#include "utf8_text.h"
#include "window_test_support.h"

namespace {

using SiteFitTest = FrameTest;

int Entry(const std::string& name)
{
    for (std::size_t i = 0; i < SitePresets().size(); ++i)
        if (name == SitePresets()[i].name) return static_cast<int>(i) + 1;  // after Anywhere
    return -1;
}

// The converter's text for `image` with --for (and --parts, written as
// NAME.1.txt, NAME.2.txt, ...), its messages joined; and how many.
std::string CliPosted(const wxString& image, std::vector<wxString> arguments, int parts, std::size_t& messages)
{
    if (parts == 0) {
        messages = 1;
        return CliText(image, arguments);
    }
    const wxString dir = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/parts-");
    wxRemoveFile(dir);
    wxMkdir(dir);
    std::vector<wxString> command{MURGLE_CLI_PATH, "-q", "-o", dir + "/fit.txt", "--parts", wxString::Format("%d", parts)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(image);
    std::vector<const wchar_t*> argv;
    for (const wxString& a : command) argv.push_back(a.wc_str());
    argv.push_back(nullptr);
    EXPECT_EQ(wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    std::string joined;
    messages = 0;
    for (;; ++messages) {
        const wxString name = wxString::Format("%s/fit.%zu.txt", dir, messages + 1);
        if (!wxFileExists(name)) break;
        wxFFile file(name, "rb");
        std::string text(static_cast<std::size_t>(file.Length()), '\0');
        if (file.Read(text.data(), text.size()) == text.size()) joined += text;
    }
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    EXPECT_GT(messages, 0u);
    return joined;
}

std::size_t CopyButtons(wxWindow* frame)
{
    std::size_t count = 0;
    while (FindControl<wxButton>(frame, wxString::Format("ID_BUTTONCOPYMESSAGE%zu", count + 1).c_str())) ++count;
    return count;
}

// The run's text as the chosen site gets it.
std::string Posted(const char* site)
{
    return ToUtf8(PostedText(RunTextFrom(conversionSettings.runText), SitePresets()[Entry(site) - 1].breaks));
}

// Lets the window see that it is idle: the result's freshness is checked then.
void Settle()
{
    WaitUntil([] { wxTheApp->ProcessIdle(); return false; }, 0.3);
}

TEST_F(SiteFitTest, TheRowsAreFittedAsTheConverterFitsThem)
{
    const wxString path = SavePicture(DrawnPicture(260, 130), "site-fit");
    const std::string own = CliText(path, {});
    struct Case {
        const char* site;
        int limit;    // 0: the site's own
        int parts;    // 1: one message, as --for alone
        int columns;  // the user's count; 0: the picture's own
        bool fewer;   // fewer per row than the most tried
    } cases[] = {
        {"bluesky", 0, 1, 0, true},
        {"x", 0, 1, 0, true},
        {"mastodon", 100, 2, 0, true},
        {"reddit", 0, 1, 0, false},   // the whole picture fits
        {"discord", 0, 1, 20, false},  // ... and so do the user's 20 per row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        UseFrame(new MurgleImgFrame(nullptr, -1));
        conversionSettings = ConversionSettings();
        ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), Entry(c.site));
        if (c.limit > 0) TypeInto(Get<wxSpinCtrl>("ID_SPINSITELIMIT"), c.limit);
        TypeInto(Get<wxSpinCtrl>("ID_SPINSITEPARTS"), c.parts);
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        wxSpinCtrl* columns = Get<wxSpinCtrl>("ID_SPINCOLUMNS");
        const int ownColumns = columns->GetValue();
        if (c.columns > 0) {
            TypeInto(columns, c.columns);
            ASSERT_TRUE(WaitUntil([&] { return !frame->Running() && RunTextBytes() != own; }, 20));
        }
        const int most = c.columns > 0 ? c.columns : ownColumns;

        std::vector<wxString> arguments{"--for", c.limit > 0 ? wxString::Format("%s=%d", c.site, c.limit) : wxString(c.site)};
        if (c.columns > 0) arguments.insert(arguments.begin(), {"--columns", wxString::Format("%d", c.columns)});
        std::size_t messages = 0;
        EXPECT_EQ(Posted(c.site), CliPosted(path, arguments, c.parts > 1 ? c.parts : 0, messages));
        EXPECT_EQ(CopyButtons(frame), messages);

        // The label names the count the text was made at.
        const wxString fit = Get<wxStaticText>("ID_STATICTEXTSITEFIT")->GetLabel();
        long fitted = 0;
        ASSERT_TRUE(fit.StartsWith("fitted: ") && fit.AfterFirst(' ').BeforeFirst(' ').ToLong(&fitted)) << fit;
        EXPECT_EQ(fitted < most, c.fewer) << fitted;
        EXPECT_EQ(RunTextBytes(), fitted == ownColumns ? own : CliText(path, {"--columns", wxString::Format("%ld", fitted)}));
        // The user's own count stays as set.
        EXPECT_EQ(columns->GetValue(), most);
    }
}

TEST_F(SiteFitTest, AChoiceAfterTheResultIsFittedByCalculateAndAnywhereGivesTheOwnCountBack)
{
    auto* counting = new HookedFrame;
    UseFrame(counting);
    const wxString path = SavePicture(DrawnPicture(260, 130), "site-later");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    const std::string own = RunTextBytes();
    ASSERT_EQ(own, CliText(path, {}));
    wxButton* calculate = Get<wxButton>("ID_BUTTON");
    wxStaticText* fit = Get<wxStaticText>("ID_STATICTEXTSITEFIT");
    const wxColour normal = calculate->GetBackgroundColour();

    ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), Entry("bluesky"));
    Settle();
    // The shown text is cut for the site at once; the fit waits for Calculate.
    EXPECT_EQ(counting->runs, 1);
    EXPECT_EQ(RunTextBytes(), own);
    EXPECT_EQ(fit->GetLabel(), "Calculate fits the rows to Bluesky.");
    EXPECT_NE(calculate->GetBackgroundColour(), normal);

    Click(calculate);
    Settle();
    std::size_t messages = 0;
    EXPECT_EQ(Posted("bluesky"), CliPosted(path, {"--for", "bluesky"}, 0, messages));
    EXPECT_TRUE(fit->GetLabel().StartsWith("fitted: ")) << fit->GetLabel();
    EXPECT_EQ(calculate->GetBackgroundColour(), normal);

    // A change of the preparation converts again by itself, fitted again.
    Tick(Get<wxCheckBox>("ID_CHECKBOXINVERT"), true);
    ASSERT_TRUE(WaitUntil([&] { return counting->runs == 3 && !frame->Running(); }, 20));
    EXPECT_EQ(Posted("bluesky"), CliPosted(path, {"--for", "bluesky", "--invert"}, 0, messages));

    // Anywhere: the user's own count again, once Calculate is pressed.
    Tick(Get<wxCheckBox>("ID_CHECKBOXINVERT"), false);
    ASSERT_TRUE(WaitUntil([&] { return counting->runs == 4 && !frame->Running(); }, 20));
    ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), 0);
    Settle();
    EXPECT_NE(calculate->GetBackgroundColour(), normal);
    Click(calculate);
    Settle();
    EXPECT_EQ(RunTextBytes(), own);
    EXPECT_TRUE(fit->GetLabel().empty()) << fit->GetLabel();
    EXPECT_EQ(calculate->GetBackgroundColour(), normal);
}

TEST_F(SiteFitTest, ALimitNoCountMeetsKeepsTheUsersCountAndSaysSo)
{
    ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), Entry("mastodon"));
    TypeInto(Get<wxSpinCtrl>("ID_SPINSITELIMIT"), 1);  // even a row of one dot and its line feed are more
    const wxString path = SavePicture(DrawnPicture(260, 130), "site-none");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    EXPECT_EQ(RunTextBytes(), CliText(path, {}));
    EXPECT_TRUE(Get<wxStaticText>("ID_STATICTEXTSITEFIT")->GetLabel().StartsWith("too long even at "));
    EXPECT_TRUE(Get<wxStaticText>("ID_STATICTEXTMESSAGES")->GetLabel().StartsWith("A row is longer than one message"));
}

TEST_F(SiteFitTest, TheChoiceIsKeptBetweenLaunches)
{
    struct Case {
        const char* site;  // empty: Anywhere
        int limit, parts;
    } cases[] = {{"mastodon", 700, 3}, {"bluesky", 0, 2}, {"", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        const int entry = *c.site ? Entry(c.site) : 0;
        ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), entry);
        if (c.limit > 0) TypeInto(Get<wxSpinCtrl>("ID_SPINSITELIMIT"), c.limit);
        TypeInto(Get<wxSpinCtrl>("ID_SPINSITEPARTS"), c.parts);

        ReopenWindow();

        EXPECT_EQ(Get<wxChoice>("ID_CHOICESITE")->GetSelection(), entry);
        wxSpinCtrl* limit = Get<wxSpinCtrl>("ID_SPINSITELIMIT");
        EXPECT_EQ(limit->IsShown(), c.limit > 0);
        if (c.limit > 0) {
            EXPECT_EQ(limit->GetValue(), c.limit);
        }
        wxSpinCtrl* parts = Get<wxSpinCtrl>("ID_SPINSITEPARTS");
        EXPECT_EQ(parts->IsShown(), entry > 0);
        EXPECT_EQ(parts->GetValue(), c.parts);
    }
    // The kept choice fits a picture as the converter does.
    ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), Entry("mastodon"));
    TypeInto(Get<wxSpinCtrl>("ID_SPINSITELIMIT"), 300);
    TypeInto(Get<wxSpinCtrl>("ID_SPINSITEPARTS"), 2);
    ReopenWindow();
    const wxString path = SavePicture(DrawnPicture(200, 160), "site-kept");
    {
        ScopedImagePrompt prompt(path);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    std::size_t messages = 0;
    EXPECT_EQ(Posted("mastodon"), CliPosted(path, {"--for", "mastodon=300"}, 2, messages));
}

}  // namespace
