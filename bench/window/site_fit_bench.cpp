// Times the window's fit of the characters per row to a site (the For
// choice) on a picture, against the converter's whole job with --for: how
// long the fit lasts, how often the window handled its events meanwhile and
// the longest wait between two of those pumps, and whether the text is the
// converter's.
//   site_fit_bench IMAGE CLI [SITE [ROUNDS]]   (needs a display: xvfb-run; SITE: bluesky unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "conversion_settings.h"
#include "bench_steps.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "site_length.h"
#include "site_presets.h"
#include "toolkit_text.h"
#include "utf8_text.h"
#include "write_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// The window as the user has it, noting the pumps made while it fits.
class FitTimedFrame : public MurgleImgFrame {
public:
    FitTimedFrame() : MurgleImgFrame(nullptr, -1) {}

    // Called repeatedly during a run. The base call decides whether events are really handled, and
    // PumpsDone() changes only if they were, so comparing it before and after tells a real pump
    // from a Yield that returned without one.
    void Yield() override
    {
        const long before = PumpsDone();
        MurgleImgFrame::Yield();
        if (!Fitting()) return;
        const auto now = Clock::now();
        // A default time point means no Yield of this fit was seen yet. The clock therefore starts
        // at the first Yield made while fitting, and work before that is not in FitSeconds().
        if (fitStart_ == Clock::time_point()) fitStart_ = lastPump_ = now;
        fitEnd_ = now;
        if (PumpsDone() == before) return;
        // The first pump is measured from fitStart_. With Yields at 0, 4 and 9 ms, of which the
        // last two pump, the waits are 4 and 5 ms, the longest is 5 ms and the fit lasts 9 ms.
        longestGap_ = std::max(longestGap_, now - lastPump_);
        lastPump_ = now;
        ++pumps_;
    }

    // Needed before each timed click: with fitStart_ left set, the next fit would seem to begin in
    // the round before.
    void StartCounting()
    {
        fitStart_ = fitEnd_ = lastPump_ = {};
        longestGap_ = {};
        pumps_ = 0;
    }
    double FitSeconds() const { return Seconds(fitEnd_ - fitStart_); }
    double LongestGap() const { return Seconds(longestGap_); }
    long Pumps() const { return pumps_; }

private:
    Clock::time_point fitStart_{}, fitEnd_{}, lastPump_{};
    Clock::duration longestGap_{};
    long pumps_ = 0;
};

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 3) {
            std::fprintf(stderr, "usage: site_fit_bench IMAGE CLI [SITE [ROUNDS]]\n");
            return false;
        }
        image_ = argv[1];
        cli_ = argv[2];
        if (argc > 3) site_ = argv[3];
        long rounds = 3;
        if (argc > 4) argv[4].ToLong(&rounds);
        // At least one round, because Median and the pump count index into the middle of their
        // lists, which must not be empty.
        rounds_ = std::max(1L, rounds);
        wxInitAllImageHandlers();
        frame_ = new FitTimedFrame;
        frame_->Show();
        // Queued so that Run starts from the event loop, which its ExitMainLoop then ends.
        CallAfter([this] { Run(); });
        return true;
    }

private:
    // The site's index in the For choice, or -1 if no preset has that name. The first preset gives
    // 1, so Run takes 1 off again to reach the preset.
    int Entry() const
    {
        for (std::size_t i = 0; i < SitePresets().size(); ++i)
            if (site_.utf8_string() == SitePresets()[i].name) return static_cast<int>(i) + 1;  // after Anywhere
        return -1;
    }

    void Run()
    {
        Pump([this] { return frame_->IsShownOnScreen(); });
        const int entry = Entry();
        if (entry < 0) {
            std::fprintf(stderr, "no such site: %s\n", static_cast<const char*>(site_.utf8_str()));
            frame_->Destroy();
            ExitMainLoop();
            return;
        }
        auto* choice = static_cast<wxChoice*>(wxWindow::FindWindowByName("ID_CHOICESITE", frame_));
        // SetSelection sends no event, so the choice event is sent by hand for the window to
        // notice the site before a picture is opened.
        choice->SetSelection(entry);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(entry);
        choice->HandleWindowEvent(chosen);

        // Answers the file prompt with the image's path, so a click on the open button needs no
        // user.
        SetImageFilePrompt([this](wxWindow*) { return image_; });
        const wxString out = wxFileName::CreateTempFileName("site-fit-bench-");
        std::vector<double> cli, open, fit, gaps;
        std::vector<long> pumps;
        bool same = true;
        for (long round = 0; round < rounds_; ++round) {
            auto start = Clock::now();
            // Blocks until the converter exits and handles no window events meanwhile, so the
            // window's work stays out of its time.
            wxExecute(wxString::Format("\"%s\" -q --for %s -o \"%s\" \"%s\"", cli_, site_, out, image_),
                      wxEXEC_SYNC | wxEXEC_NOEVENTS);
            cli.push_back(Seconds(Clock::now() - start));

            frame_->StartCounting();
            start = Clock::now();
            // The click's handler runs inside this call, so the time taken after it covers the
            // handler's whole work.
            Click(frame_, "ID_BUTTONNEW");  // load, show, fit, convert
            open.push_back(Seconds(Clock::now() - start));
            fit.push_back(frame_->FitSeconds());
            gaps.push_back(frame_->LongestGap());
            pumps.push_back(frame_->Pumps());
            // Outside the timed span: waits for the preview so that its loading does not overlap
            // the next round's converter.
            Pump([] { return !PreviewPending(); });

            wxFFile file(out, "rb");
            std::string written(static_cast<std::size_t>(file.Length()), '\0');
            file.Read(written.data(), written.size());
            const SitePreset& preset = SitePresets()[entry - 1];
            // Compared byte for byte in UTF-8, with the line breaks the preset asks for. One
            // differing round keeps the answer at NO.
            same = same && written == ToUtf8(PostedText(RunTextFrom(conversionSettings.runText), preset.breaks));
        }
        wxRemoveFile(out);
        // Median takes doubles, so the counts are sorted here and the middle one is picked the
        // same way: index 1 of 3 rounds, index 2 of 4.
        std::sort(pumps.begin(), pumps.end());
        std::printf("%s, for %s: median of %ld rounds\n", static_cast<const char*>(image_.utf8_str()),
                    static_cast<const char*>(site_.utf8_str()), rounds_);
        std::printf("  murgleimg-cli --for (whole job)  %7.3f s\n", Median(cli));
        std::printf("  window, Open New Image           %7.3f s   (load + show + fit + run)\n", Median(open));
        std::printf("    of which fitting               %7.3f s\n", Median(fit));
        // The wait printed is the median of the rounds' longest waits, not the longest of all
        // rounds.
        std::printf("  pumps while fitting              %7ld     the longest wait between two %.1f ms\n",
                    pumps[pumps.size() / 2], Median(gaps) * 1e3);
        std::printf("  the window's text is the converter's: %s\n", same ? "yes" : "NO");
        frame_->Destroy();
        ExitMainLoop();
    }

    wxString image_, cli_, site_ = "bluesky";
    long rounds_ = 3;
    FitTimedFrame* frame_ = nullptr;
};

}  // namespace

// Defines what wxEntry needs to create BenchApp but no main, which follows below.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
