// The fit of the characters per row to a site keeps the window working: it
// handles events while the probes of a large picture run, and Cancel,
// another picture, a change of the preparation or closing the window stop
// it (a double click on Calculate does not): no run follows at the stopped
// fit's count, nothing crashes, the fit's thread is gone, and the next fit
// gives the converter's text.
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "conversion_settings.h"
#include "pane_actions.h"
#include "site_fitting.h"
#include "site_length.h"
#include "site_presets.h"
#include "toolkit_text.h"
#include "utf8_text.h"
#include "window_test_support.h"

namespace {

using SiteFitEventsTest = FrameTest;

// A window that acts as its user would in the middle of a fit, once it has
// handled an event queued while the fit lasts.
class FitWatchingFrame : public MurgleImgFrame {
public:
    FitWatchingFrame() : MurgleImgFrame(nullptr, -1) {}

    void Yield() override
    {
        MurgleImgFrame::Yield();
        if (!Fitting() || acted) return;
        if (!queued) {
            queued = true;
            CallAfter([this] { handledWhileFitting = Fitting(); });
            return;
        }
        if (!handledWhileFitting) return;
        acted = true;
        fitThreadsSeen = FitThreads();
        if (act) act(*this);
    }
    void RunStarted(const RunGeometry& geometry) override
    {
        ++runs;
        MurgleImgFrame::RunStarted(geometry);
    }

    /// Threads of this process named as the fit's.
    static int FitThreads()
    {
        int count = 0;
        wxDir tasks("/proc/self/task");
        wxString task;
        for (bool more = tasks.GetFirst(&task); more; more = tasks.GetNext(&task)) {
            // A file of /proc has no length to read up to: read a line.
            std::ifstream comm(("/proc/self/task/" + task + "/comm").utf8_string());
            std::string name;
            if (std::getline(comm, name) && name == SiteFitting::kFitThreadName) ++count;
        }
        return count;
    }

    std::function<void(FitWatchingFrame&)> act;
    bool queued = false, handledWhileFitting = false, acted = false;
    int fitThreadsSeen = 0, runs = 0;
};

int Entry(const std::string& name)
{
    for (std::size_t i = 0; i < SitePresets().size(); ++i)
        if (name == SitePresets()[i].name) return static_cast<int>(i) + 1;  // after Anywhere
    return -1;
}

// The run's text as Bluesky gets it.
std::string PostedToBluesky()
{
    return ToUtf8(PostedText(RunTextFrom(conversionSettings.runText), SitePresets()[Entry("bluesky") - 1].breaks));
}

TEST_F(SiteFitEventsTest, AFitHandlesEventsAndStopsForCancelAnotherPictureAChangeOrClosing)
{
    // Large enough that each probe scales millions of pixels.
    const wxString large = SavePicture(DrawnPicture(3000, 2000), "fit-large");
    const wxString small = SavePicture(DrawnPicture(260, 130), "fit-small");
    struct Case {
        const char* what;
        std::function<void(FitWatchingFrame&)> act;
        // The picture and the options the text is finally made for; null:
        // the window closed.
        const wxString* picture;
        std::vector<wxString> arguments;
        bool cancelled;  // no run follows until Calculate
    } cases[] = {
        {"Cancel",
         [](FitWatchingFrame& window) {
             WaitPastDoubleClickTime();
             Click(FindControl<wxButton>(&window, "ID_BUTTON"));
         },
         &large, {"--for", "bluesky"}, true},
        {"the second click of a double click on Calculate, which goes on",
         [](FitWatchingFrame& window) { Click(FindControl<wxButton>(&window, "ID_BUTTON")); }, &large,
         {"--for", "bluesky"}, false},
        {"another picture", [&small](FitWatchingFrame& window) { window.OpenPictureFile(small); }, &small,
         {"--for", "bluesky"}, false},
        {"a change of the preparation",
         [](FitWatchingFrame& window) { Tick(FindControl<wxCheckBox>(&window, "ID_CHECKBOXINVERT"), true); }, &large,
         {"--for", "bluesky", "--invert"}, false},
        {"closing the window", [](FitWatchingFrame& window) { window.Close(); }, nullptr, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conversionSettings = ConversionSettings();
        auto* window = new FitWatchingFrame;
        UseFrame(window);
        ChooseEntry(Get<wxChoice>("ID_CHOICESITE"), Entry("bluesky"));
        window->act = c.act;
        wxWeakRef<wxWindow> alive(window);
        {
            // Opening the picture fits it, then converts it.
            ScopedImagePrompt prompt(large);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        ASSERT_TRUE(window->acted) << "no event was handled while the fit lasted";
        EXPECT_EQ(window->fitThreadsSeen, 1);
        if (!c.picture) {
            ASSERT_TRUE(WaitUntil([&alive] {
                wxTheApp->ProcessIdle();
                return !alive;
            }));
            frame = nullptr;
            EXPECT_EQ(FitWatchingFrame::FitThreads(), 0);
            UseFrame(new MurgleImgFrame(nullptr, -1));
            continue;
        }
        EXPECT_FALSE(window->Fitting());
        if (c.cancelled) {
            // The stopped fit made nothing: no run, and Calculate fits anew.
            EXPECT_FALSE(window->Running());
            EXPECT_EQ(window->runs, 0);
            EXPECT_TRUE(conversionSettings.runText.empty());
            EXPECT_EQ(FitWatchingFrame::FitThreads(), 0);
            Click(Get<wxButton>("ID_BUTTON"));
        }
        // A stopped fit's newer picture or preparation is converted once it has wound down.
        ASSERT_TRUE(WaitUntil([&] { return !window->Running() && window->runs == 1; }, 60));
        EXPECT_EQ(FitWatchingFrame::FitThreads(), 0);
        EXPECT_EQ(PostedToBluesky(), CliText(*c.picture, c.arguments));
        EXPECT_TRUE(Get<wxStaticText>("ID_STATICTEXTSITEFIT")->GetLabel().StartsWith("fitted: "));
    }
}

}  // namespace
