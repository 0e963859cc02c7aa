// The window's side of a conversion run: the gauge and the status bar that
// follow it (repainted at a pace, see paced_controls.h), the event pump
// that keeps Cancel and the options working mid-run, the guard that keeps
// a double click on Calculate from being a Cancel, and the options the run
// reads from the settings pane at each use.
#pragma once

#include <chrono>
#include <functional>

#include <wx/string.h>

#include "cancel_guard.h"
#include "run_host.h"

class PacedGauge;
class PacedStatusBar;
class SettingsPanel;
struct TextSetting;

class WindowRunHost : public RunHost {
public:
    /// What the window adds to a run's moments: it may watch them, and it
    /// must call the host's Show…/Pump functions from them.
    struct Moments {
        std::function<void(const RunGeometry&)> started;
        std::function<void(const RunProgress&)> cellDone;
        std::function<void()> yield;
    };

    WindowRunHost(const SettingsPanel& settings, PacedGauge& gauge, PacedStatusBar& status, Moments moments);

    bool SpeedMode() override;
    bool PreviewEachCell() override;
    bool BlockMode() override;
    bool SplitEnabled() override;
    int SplitSize() override;
    void Yield() override { moments_.yield(); }
    void RunStarted(const RunGeometry& geometry) override;
    /// Every core for a run of kCellsForThreads cells or more, whose
    /// progress is shown a row at a time; one, cell by cell, below.
    int Workers() override { return workers_; }
    void CellDone(const RunProgress& progress) override { moments_.cellDone(progress); }
    void ShowPreview(const std::u32string& body, int fontSize) override;
    void SplitError(const std::string& message) override;

    /// A run starts: Calculate has become Cancel; the progress starts anew.
    void Begin();
    /// A click on Cancel now is meant as one (not the end of a double click).
    bool CancelAccepted() const { return cancelGuard_.Accepts(); }
    /// The run ended: the gauge shows it full, both controls painted now.
    void Finish();
    /// Where the run stood after its last cell.
    const RunProgress& LastProgress() const { return lastProgress_; }

    /// What the window shows of a run's start, a cell and a pump.
    void ShowStart(const RunGeometry& geometry);
    void ShowCell(const RunProgress& progress);
    void PumpEvents();
    /// Events pumped by runs so far (a Yield that found nothing due is none).
    long PumpsDone() const { return pumpsDone_; }

    /// The run's text goes to the preview pane; not while the run is one
    /// stopped for a newer one, whose text is dropped.
    void ShowText(bool show) { showText_ = show; }
    /// The font the previews name; null for the page's own.
    void SetTextSetting(const TextSetting* setting) { textSetting_ = setting; }

    /// Says `text` in the status bar and gets it on screen before the
    /// window goes on with long work (reading, preparing a large picture),
    /// handling no input meanwhile.
    void SayNow(const wxString& text);

    /// Says `text` now (as SayNow) while the returned guard lives; then the
    /// status bar says again what it said before, unless something else
    /// was said meanwhile.
    class Saying {
    public:
        Saying(WindowRunHost& host, const wxString& text);
        ~Saying();
        Saying(const Saying&) = delete;
        Saying& operator=(const Saying&) = delete;

    private:
        PacedStatusBar& status_;
        wxString text_, before_;
    };

private:
    const SettingsPanel& settings_;
    PacedGauge& gauge_;
    PacedStatusBar& status_;
    Moments moments_;
    CancelGuard cancelGuard_;
    RunProgress lastProgress_{};
    /// Below this many cells a run is short enough on one thread (a few
    /// tens of milliseconds at most) that starting threads gains little,
    /// and its status and gauge follow it cell by cell.
    static constexpr long kCellsForThreads = 20000;
    int workers_ = 1;
    bool showText_ = true;
    const TextSetting* textSetting_ = nullptr;
    /// The run pumps events once the last pump (at lastPump_) is a frame
    /// old, and sooner when events are waiting, which it looks for at most
    /// every kInputCheckInterval (last at lastInputCheck_). A pump that
    /// took longer than a frame's share (a busy display or machine) puts
    /// the next one kPumpCostShare times its cost later (pumpSpacing_), so
    /// that pumping without input takes at most about a fifth of the run,
    /// yet never more than kLongestPumpSpacing later: the progress still
    /// moves a few times a second.
    static constexpr std::chrono::milliseconds kPumpInterval{16};
    static constexpr std::chrono::milliseconds kInputCheckInterval{1};
    static constexpr std::chrono::milliseconds kLongestPumpSpacing{250};
    static constexpr int kPumpCostShare = 4;
    std::chrono::steady_clock::duration pumpSpacing_{kPumpInterval};
    std::chrono::steady_clock::time_point lastPump_{};
    std::chrono::steady_clock::time_point lastInputCheck_{};
    long pumpsDone_ = 0;
};
