// Times a default conversion in the window against murgleimg-cli on the
// same image, and the cost of the event pump the window runs once per cell.
// The window may cost the converter's time plus one pump per cell, no more.
//   window_bench IMAGE CLI [ROUNDS]        (needs a display: xvfb-run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "cell_geometry.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "write_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump(const std::function<bool()>& done)
{
    while (!done()) {
        wxYield();
        wxMilliSleep(5);
    }
}

void Click(wxWindow* frame, const char* name)
{
    wxWindow* button = wxWindow::FindWindowByName(name, frame);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 3) {
            std::fprintf(stderr, "usage: window_bench IMAGE CLI [ROUNDS]\n");
            return false;
        }
        image_ = argv[1];
        cli_ = argv[2];
        long rounds = 5;
        if (argc > 3) argv[3].ToLong(&rounds);
        rounds_ = std::max(1L, rounds);
        wxInitAllImageHandlers();
        frame_ = new MurgleImgFrame(nullptr, -1);
        frame_->Show();
        CallAfter([this] { Run(); });
        return true;
    }

private:
    void Run()
    {
        Pump([this] { return frame_->IsShownOnScreen(); });
        wxImage picture(image_);
        const int width = picture.GetWidth() + 20, height = picture.GetHeight() + 10;  // with the border
        const long cells = static_cast<long>((width + CellStepX(180) - 1) / CellStepX(180)) *
                           ((height + RowStep(180) - 1) / RowStep(180));

        SetImageFilePrompt([this](wxWindow*) { return image_; });
        std::vector<double> cli, open, calculate, pump;
        for (long round = 0; round < rounds_; ++round) {
            auto start = Clock::now();
            wxExecute(wxString::Format("\"%s\" -q -o /dev/null \"%s\"", cli_, image_), wxEXEC_SYNC | wxEXEC_NOEVENTS);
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

            start = Clock::now();
            Click(frame_, "ID_BUTTON");  // convert the shown picture again
            calculate.push_back(Seconds(start));
            Pump([] { return !PreviewPending(); });
        }

        const double pumps = Median(pump) * cells;
        std::printf("%s: %d x %d, %ld cells, median of %ld rounds\n", static_cast<const char*>(image_.utf8_str()),
                    picture.GetWidth(), picture.GetHeight(), cells, rounds_);
        std::printf("  event pump, idle window     %7.2f us per call, %6.3f s per run\n", Median(pump) * 1e6, pumps);
        std::printf("  murgleimg-cli (load + run)  %7.3f s\n", Median(cli));
        std::printf("  window, Open New Image      %7.3f s   (load + show + run)\n", Median(open));
        std::printf("  window, Calculate           %7.3f s   (run of the shown picture)\n", Median(calculate));
        std::printf("  budget: converter + pumps   %7.3f s   the window's run (Calculate) is %s it\n",
                    Median(cli) + pumps, Median(calculate) <= Median(cli) + pumps ? "within" : "OVER");
        frame_->Destroy();
        ExitMainLoop();
    }

    wxString image_, cli_;
    long rounds_ = 5;
    MurgleImgFrame* frame_ = nullptr;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
