// Times a default conversion in the window against murgleimg-cli on the
// same image, how often the run pumps events and the longest wait between
// two pumps, and how long a Cancel click takes to stop a run.
// The window's run (Calculate) may take no longer than the converter's
// whole job; a Cancel must be handled within 50 ms. With COLUMNS, the
// window's characters per row are set to it (and the converter is given
// --columns) before the picture is opened; ALLOWED is the longest
// Calculate allowed in the converter's whole jobs (1 unless given).
//   window_bench IMAGE CLI [ROUNDS [COLUMNS [ALLOWED]]]   (needs a display: xvfb-run)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include "cancel_guard.h"
#include "cell_geometry.h"
#include "bench_steps.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "write_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void SetColumns(wxWindow* frame, int columns)
{
    auto* spin = static_cast<wxSpinCtrl*>(wxWindow::FindWindowByName("ID_SPINCOLUMNS", frame));
    spin->SetValue(columns);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(columns);
    spin->HandleWindowEvent(event);
}

// The window as the user has it, noting when the run really pumped events.
class TimedFrame : public MurgleImgFrame {
public:
    TimedFrame() : MurgleImgFrame(nullptr, -1) {}

    void Yield() override
    {
        const long before = PumpsDone();
        const auto start = Clock::now();
        MurgleImgFrame::Yield();
        // Only a Yield that pumped counts, not one that only looked for input.
        if (PumpsDone() != before) {
            inPumps_ += Clock::now() - start;
            longestPump_ = std::max(longestPump_, Clock::now() - start);
            if (lastPump_ != Clock::time_point()) longestGap_ = std::max(longestGap_, Clock::now() - lastPump_);
            lastPump_ = Clock::now();
            ++pumps_;
            // Cancel gives the button its first label back.
            if (button_ && cancelSeen_ == Clock::time_point() && button_->GetLabel() != "Cancel") cancelSeen_ = lastPump_;
        }
    }

    void CellDone(const RunProgress& progress) override
    {
        MurgleImgFrame::CellDone(progress);
        // The last cell: what is left is putting the text in the window.
        if (progress.progressUnits >= progress.range && cellsEnded_ == Clock::time_point()) cellsEnded_ = Clock::now();
    }

    void RunStarted(const RunGeometry& geometry) override
    {
        runStart_ = Clock::now();
        runStarted_ = true;
        MurgleImgFrame::RunStarted(geometry);
    }

    void StartCounting()
    {
        runStarted_ = false;
        button_ = wxWindow::FindWindowByName("ID_BUTTON", this);
        cancelSeen_ = {};
        cellsEnded_ = {};
        pumps_ = 0;
        inPumps_ = {};
        longestPump_ = {};
        longestGap_ = {};
        lastPump_ = {};
    }
    long Pumps() const { return pumps_; }
    double InPumps() const { return std::chrono::duration<double>(inPumps_).count(); }
    double LongestPump() const { return std::chrono::duration<double>(longestPump_).count(); }
    double LongestGap() const { return std::chrono::duration<double>(longestGap_).count(); }
    /// When the last run reached its first cell, its picture prepared.
    Clock::time_point RunStart() const { return runStart_; }
    bool RunHasStarted() const { return runStarted_; }
    /// When a pump of the last run found Cancel handled.
    Clock::time_point CancelSeen() const { return cancelSeen_; }
    /// When the last run was done with its last cell (none: not yet).
    Clock::time_point CellsEnded() const { return cellsEnded_; }

private:
    long pumps_ = 0;
    Clock::duration inPumps_{};
    Clock::duration longestPump_{};
    Clock::duration longestGap_{};
    Clock::time_point lastPump_{};
    Clock::time_point cancelSeen_{};
    Clock::time_point cellsEnded_{};
    Clock::time_point runStart_{};
    std::atomic<bool> runStarted_{false};
    wxWindow* button_ = nullptr;
};

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 3) {
            std::fprintf(stderr, "usage: window_bench IMAGE CLI [ROUNDS [COLUMNS [ALLOWED]]]\n");
            return false;
        }
        image_ = argv[1];
        cli_ = argv[2];
        long rounds = 5;
        if (argc > 3) argv[3].ToLong(&rounds);
        rounds_ = std::max(1L, rounds);
        if (argc > 4) argv[4].ToLong(&columns_);
        if (argc > 5) argv[5].ToDouble(&allowed_);
        wxInitAllImageHandlers();
        frame_ = new TimedFrame;
        frame_->Show();
        CallAfter([this] { Run(); });
        return true;
    }

private:
    void Run()
    {
        Pump([this] { return frame_->IsShownOnScreen(); });
        wxString cliOptions;
        if (columns_ > 0) {
            SetColumns(frame_, static_cast<int>(columns_));
            cliOptions = wxString::Format("--columns %ld ", columns_);
        }
        wxImage picture(image_);
        const int width = picture.GetWidth() + 20, height = picture.GetHeight() + 10;  // with the border
        const long cells = static_cast<long>((width + CellStepX(180) - 1) / CellStepX(180)) *
                           ((height + RowStep(180) - 1) / RowStep(180));

        SetImageFilePrompt([this](wxWindow*) { return image_; });
        std::vector<double> cli, open, calculate, preparing, pump, gaps, cancel, cancelEnd, inPumps, longestPump;
        std::vector<long> pumpCounts;
        for (long round = 0; round < rounds_; ++round) {
            auto start = Clock::now();
            wxExecute(wxString::Format("\"%s\" -q %s-o /dev/null \"%s\"", cli_, cliOptions, image_),
                      wxEXEC_SYNC | wxEXEC_NOEVENTS);
            cli.push_back(Seconds(start));

            start = Clock::now();
            Click(frame_, "ID_BUTTONNEW");  // load, show, convert
            open.push_back(Seconds(start));
            Pump([] { return !PreviewPending(); });

            // The pump's cost in the state the next run starts from: the
            // window idle, the last result in the preview pane.
            constexpr int kPumps = 20000;
            start = Clock::now();
            for (int i = 0; i < kPumps; ++i) wxYieldIfNeeded();
            pump.push_back(Seconds(start) / kPumps);

            frame_->StartCounting();
            start = Clock::now();
            Click(frame_, "ID_BUTTON");  // convert the shown picture again
            calculate.push_back(Seconds(start));
            preparing.push_back(std::chrono::duration<double>(frame_->RunStart() - start).count());
            pumpCounts.push_back(frame_->Pumps());
            gaps.push_back(frame_->LongestGap());
            inPumps.push_back(frame_->InPumps());
            longestPump.push_back(frame_->LongestPump());
            Pump([] { return !PreviewPending(); });

            // A third into the run's cells, and once a click counts as
            // Cancel: one during the double-click time after the first
            // cell (or while the picture is prepared) may be the end of a
            // double click on Calculate, and is none.
            const double guard = std::chrono::duration<double>(CancelGuard::Interval()).count() + 0.02;
            cancelAfter_ = std::max(guard, (Median(calculate) - Median(preparing)) / 3);
            const auto [handled, ended] = CancelLatency(cancelAfter_);
            if (handled >= 0) {
                cancel.push_back(handled);
                cancelEnd.push_back(ended);
            }
            Pump([] { return !PreviewPending(); });
        }

        const double pumps = Median(pump) * cells;
        if (columns_ > 0)
            std::printf("%s: %d x %d at %ld characters per row, median of %ld rounds\n",
                        static_cast<const char*>(image_.utf8_str()), picture.GetWidth(), picture.GetHeight(), columns_,
                        rounds_);
        else
            std::printf("%s: %d x %d, %ld cells, median of %ld rounds\n", static_cast<const char*>(image_.utf8_str()),
                        picture.GetWidth(), picture.GetHeight(), cells, rounds_);
        if (columns_ > 0)
            std::printf("  event pump, idle window     %7.2f us per call\n", Median(pump) * 1e6);
        else
            std::printf("  event pump, idle window     %7.2f us per call, %6.3f s if pumped every cell\n",
                        Median(pump) * 1e6, pumps);
        std::printf("  murgleimg-cli (load + run)  %7.3f s\n", Median(cli));
        std::printf("  window, Open New Image      %7.3f s   (load + show + run)\n", Median(open));
        std::printf("  window, Calculate           %7.3f s   (run of the shown picture)\n", Median(calculate));
        std::printf("    of which preparing        %7.3f s   (before the run's first cell)\n", Median(preparing));
        std::sort(pumpCounts.begin(), pumpCounts.end());
        std::printf("  pumps in a run              %7ld     %.3f s in them, the longest %.1f ms;"
                    " longest wait between two %.1f ms\n",
                    pumpCounts[pumpCounts.size() / 2], Median(inPumps), Median(longestPump) * 1e3,
                    Median(gaps) * 1e3);
        if (cancelsTooLate_ > 0)
            std::printf("  (%d of %ld runs ended their cells before a click could count as Cancel: not counted)\n",
                        cancelsTooLate_, rounds_);
        std::printf("  Cancel clicked %.0f ms or more after the first cell (the desktop's double-click time %lld ms)\n",
                    cancelAfter_ * 1e3, static_cast<long long>(CancelGuard::Interval().count()));
        const bool cancelMeasured = !cancel.empty();
        if (!cancelMeasured) {
            cancel.push_back(-1);
            cancelEnd.push_back(-1);
        }
        std::printf("  Cancel, click to handled    %7.1f ms  (longest of %zu: %.1f ms)\n", Median(cancel) * 1e3,
                    cancel.size(), *std::max_element(cancel.begin(), cancel.end()) * 1e3);
        std::printf("  Cancel, click to run's end  %7.1f ms  (text so far shown, controls back)\n",
                    Median(cancelEnd) * 1e3);
        std::printf("  Calculate / converter       %7.2f\n", Median(calculate) / Median(cli));
        std::printf("  target: Calculate <= %.1f x converter: %s; Cancel <= 50 ms: %s\n", allowed_,
                    Median(calculate) <= allowed_ * Median(cli) ? "met" : "MISSED",
                    !cancelMeasured                                          ? "not measured"
                    : *std::max_element(cancel.begin(), cancel.end()) <= 0.050 ? "met"
                                                                               : "MISSED");
        frame_->Destroy();
        ExitMainLoop();
    }

    // Starts a run and, `after` seconds after its first cell, clicks Cancel
    // from another thread the way the display would deliver it: as a queued
    // event the run's next pump handles. The times from the click to its handling and to the
    // run's return.
    std::pair<double, double> CancelLatency(double after)
    {
        std::atomic<bool> clicked{false}, returned{false};
        Clock::time_point clickTime;
        wxWindow* button = wxWindow::FindWindowByName("ID_BUTTON", frame_);
        frame_->StartCounting();
        std::thread clicker([&] {
            while (!frame_->RunHasStarted() && !returned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (returned) return;
            std::this_thread::sleep_for(std::chrono::duration<double>(after));
            wxCommandEvent* event = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
            event->SetEventObject(button);
            clickTime = Clock::now();
            clicked = true;
            wxQueueEvent(button, event);
        });
        Click(frame_, "ID_BUTTON");
        const Clock::time_point ended = Clock::now();
        returned = true;
        clicker.join();
        // A click after the last cell finds nothing left to stop: the run
        // is only putting its whole text in the window.
        const Clock::time_point cellsEnded = frame_->CellsEnded();
        if (!clicked || ended < clickTime || (cellsEnded != Clock::time_point() && cellsEnded < clickTime)) {
            ++cancelsTooLate_;  // the run's cells ended before the click
            return {-1, -1};
        }
        const auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(t - clickTime).count(); };
        return {since(frame_->CancelSeen() == Clock::time_point() ? ended : frame_->CancelSeen()), since(ended)};
    }

    wxString image_, cli_;
    long rounds_ = 5;
    long columns_ = 0;
    double allowed_ = 1;  // the longest Calculate allowed, in converter's jobs
    int cancelsTooLate_ = 0;
    double cancelAfter_ = 0;  // seconds from the first cell to the Cancel click
    TimedFrame* frame_ = nullptr;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
