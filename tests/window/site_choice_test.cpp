// The For choice: the finished text cut at row ends into messages that
// each fit the chosen site, each copied by its own button, joined back the
// whole text with the site's line breaks.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "conversion_settings.h"
#include "line_output.h"
#include "pane_actions.h"
#include "site_presets.h"
#include "window_test_support.h"
#include "toolkit_text.h"

namespace {

using SiteChoiceTest = FrameTest;

int Entry(const std::string& name)
{
    for (std::size_t i = 0; i < SitePresets().size(); ++i)
        if (name == SitePresets()[i].name) return static_cast<int>(i) + 1;  // after Anywhere
    return -1;
}

// Clusters as these texts have them: every character but a combining mark.
std::size_t Clusters(const wxString& text)
{
    std::size_t count = 0;
    for (wxUniChar c : text) count += !(c.GetValue() >= 0x0300 && c.GetValue() <= 0x036F);
    return count;
}

TEST_F(SiteChoiceTest, MessagesFitTheSiteAndJoinIntoTheText)
{
    OpenPicture(DrawnPicture(260, 130));
    ASSERT_TRUE(WaitUntil([&] { return !frame->Running() && !conversionSettings.runText.empty(); }));
    const wxString plain = ToolkitText(WithPlainLineBreaks(RunTextFrom(conversionSettings.runText)));
    struct Case {
        const char* site;
        int limit;             // 0: the site's own
        const char* rowEnd;
        bool fits;             // false: a row alone is longer than a message
        std::size_t fewest;    // messages at least
    } cases[] = {
        {"mastodon", 100, "\n", true, 3},  // rows of up to 46 clusters: two a message
        {"mastodon", 5, "\n", false, 0},
        {"reddit", 0, "  \n", true, 1},
        {"discord", 0, "\n", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), Entry(c.site));
        wxSpinCtrl* limit = Get<wxSpinCtrl>("ID_SPINSITELIMIT");
        EXPECT_EQ(limit->IsShown(), c.limit > 0);
        if (c.limit > 0) TypeInto(limit, c.limit);
        const wxString note = Get<wxStaticText>("ID_STATICTEXTMESSAGES")->GetLabel();
        if (!c.fits) {
            EXPECT_TRUE(note.StartsWith("A row is longer than one message")) << note;
            EXPECT_EQ(FindControl<wxButton>(frame, "ID_BUTTONCOPYMESSAGE1"), nullptr);
            continue;
        }
        wxString expected = plain;
        expected.Replace("\n", c.rowEnd);
        wxString joined;
        std::size_t messages = 0;
        for (; wxButton* copy = FindControl<wxButton>(frame, wxString::Format("ID_BUTTONCOPYMESSAGE%zu", messages + 1).c_str());
             ++messages) {
            Click(copy);
            const wxString message = ClipboardText();
            EXPECT_TRUE(message.EndsWith(c.rowEnd)) << messages;
            if (c.limit > 0) EXPECT_LE(Clusters(message), static_cast<std::size_t>(c.limit)) << messages;
            else EXPECT_LE(message.length(), static_cast<std::size_t>(SitePresets()[Entry(c.site) - 1].limit));
            joined += message;
        }
        EXPECT_GE(messages, c.fewest) << note;
        EXPECT_TRUE(joined == expected) << "the messages joined are not the text";
    }
    // Anywhere: no messages offered.
    ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), 0);
    EXPECT_EQ(FindControl<wxButton>(frame, "ID_BUTTONCOPYMESSAGE1"), nullptr);
    EXPECT_TRUE(Get<wxStaticText>("ID_STATICTEXTMESSAGES")->GetLabel().empty());
}

}  // namespace
