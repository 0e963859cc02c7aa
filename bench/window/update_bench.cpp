// Times how soon the window shows a new result after a change of its
// preparation: from the change (Invert ticked, the black-and-white mode
// chosen, a characters-per-row count typed) to the new complete result in
// the count label and the status bar, and to its page loaded in the
// preview pane. The pause the window waits for the settings to rest counts.
// Target: a photograph at 80 per row updates within 150 ms of the change.
//   update_bench IMAGE [ROUNDS]        (needs a display: xvfb-run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include "bench_steps.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "window_settings.h"
#include "write_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

template <class T>
T* Find(wxWindow* frame, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, frame));
}

// The events a user's change sends.
void Send(wxWindow* control, wxEventType type, int value)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->HandleWindowEvent(event);
}

// Counts the runs that start.
class CountingFrame : public MurgleImgFrame {
public:
    CountingFrame() : MurgleImgFrame(nullptr, -1) {}
    void RunStarted(const RunGeometry& geometry) override
    {
        ++runs;
        MurgleImgFrame::RunStarted(geometry);
    }
    int runs = 0;
};

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 2) {
            std::fprintf(stderr, "usage: update_bench IMAGE [ROUNDS]\n");
            return false;
        }
        image_ = argv[1];
        long rounds = 9;
        if (argc > 2) argv[2].ToLong(&rounds);
        rounds_ = std::max(1L, rounds);
        wxInitAllImageHandlers();
        frame_ = new CountingFrame;
        frame_->Show();
        CallAfter([this] { Run(); });
        return true;
    }

private:
    // Handles events as the main loop would, until `done`.
    static void Pump(const std::function<bool()>& done)
    {
        while (!done()) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
    }

    // The change made by `change`, timed to the result shown and to its page.
    void Time(const char* what, const std::function<void()>& change, std::vector<double>& shown,
              std::vector<double>& page)
    {
        Pump([] { return !PreviewPending(); });
        const int before = frame_->runs;
        const std::string oldText(conversionSettings.runText.utf8_str());
        const Clock::time_point start = Clock::now();
        change();
        Pump([&] { return frame_->runs > before && !frame_->Running(); });
        const Clock::time_point done = Clock::now();
        Pump([] { return !PreviewPending(); });
        const Clock::time_point loaded = Clock::now();
        if (std::string(conversionSettings.runText.utf8_str()) == oldText)
            std::printf("%s: the text did not change\n", what);
        shown.push_back(Ms(start, done));
        page.push_back(Ms(start, loaded));
    }

    void Run()
    {
        Pump([this] { return frame_->IsShownOnScreen(); });
        SetImageFilePrompt([this](wxWindow*) { return image_; });
        auto* open = Find<wxButton>(frame_, "ID_BUTTONNEW");
        Send(open, wxEVT_BUTTON, 0);
        auto* columns = Find<wxSpinCtrl>(frame_, "ID_SPINCOLUMNS");
        auto* invert = Find<wxCheckBox>(frame_, "ID_CHECKBOXINVERT");
        auto* tone = Find<wxChoice>(frame_, "ID_CHOICETONE");
        const int own = columns->GetValue();
        std::vector<double> shown, page, dummy;
        // Down to 80 per row (the first conversion was at the picture's own count).
        Time("80 per row", [&] { columns->SetValue(80); Send(columns, wxEVT_TEXT, 80); }, dummy, dummy);

        struct Kind {
            const char* name;
            std::function<void(long)> change;
            std::vector<double> shown, page;
        } kinds[] = {
            {"Invert ticked or cleared", [&](long round) {
                 invert->SetValue(round % 2 == 0);
                 Send(invert, wxEVT_CHECKBOX, round % 2 == 0);
             }, {}, {}},
            {"black and white chosen", [&](long round) {
                 const int entry = round % 2 == 0 ? 3 : 0;  // Dither, then the colours again
                 tone->SetSelection(entry);
                 Send(tone, wxEVT_CHOICE, entry);
             }, {}, {}},
            {"per row typed (79, 80)", [&](long round) {
                 const int count = round % 2 == 0 ? 79 : 80;
                 columns->SetValue(count);
                 Send(columns, wxEVT_TEXT, count);
             }, {}, {}},
        };
        for (long round = 0; round < rounds_; ++round)
            for (Kind& kind : kinds) Time(kind.name, [&] { kind.change(round); }, kind.shown, kind.page);

        std::printf("%s: prepared to %d x %d pixels (%d per row of its own, now 80); median of %ld changes each\n",
                    static_cast<const char*>(image_.utf8_str()), frame_->ShownPictureSize().x,
                    frame_->ShownPictureSize().y, own, rounds_);
        std::printf("  %-26s %12s %14s\n", "change", "result shown", "page loaded");
        for (const Kind& kind : kinds) {
            std::printf("  %-26s %9.1f ms %11.1f ms\n", kind.name, Median(kind.shown), Median(kind.page));
            shown.insert(shown.end(), kind.shown.begin(), kind.shown.end());
            page.insert(page.end(), kind.page.begin(), kind.page.end());
        }
        std::printf("  %-26s %9.1f ms %11.1f ms   (slowest result %.1f ms)\n", "all", Median(shown), Median(page),
                    *std::max_element(shown.begin(), shown.end()));
        std::printf("  target: result within 150 ms of the change: %s\n", Median(shown) <= 150 ? "met" : "MISSED");
        frame_->Destroy();
        ExitMainLoop();
    }

    wxString image_;
    long rounds_ = 9;
    CountingFrame* frame_ = nullptr;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
