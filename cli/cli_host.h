// The converter's side of a run: options fixed for the whole run, progress
// drawn on standard error, the split error kept for the exit status.
#pragma once

#include <atomic>
#include <chrono>

#include "cli_options.h"
#include "run_host.h"

class CliHost : public RunHost {
public:
    /// With `percentDone`, the run's percentage is also stored there after
    /// each cell, for a batch's progress line drawn by another thread.
    CliHost(const CliOptions& options, bool showProgress, std::atomic<int>* percentDone = nullptr);

    bool SpeedMode() override { return options_.speed; }
    bool PreviewEachCell() override { return false; }
    bool BlockMode() override { return options_.block; }
    bool SplitEnabled() override { return options_.split; }
    int SplitSize() override { return options_.splitSize; }
    void Yield() override {}
    void RunStarted(const RunGeometry& geometry) override;
    void CellDone(const RunProgress& progress) override;
    void ShowPreview(const wxString& body, int fontSize) override;
    void SplitError(const wxString& message) override { splitError_ = message; }

    /// The split error's message, empty when there was none.
    const wxString& SplitErrorText() const { return splitError_; }

private:
    void DrawBar(const RunProgress& progress, bool final);

    const CliOptions& options_;
    bool showProgress_;
    std::atomic<int>* percentDone_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
    RunProgress last_{};
    bool drewAny_ = false;
    wxString splitError_;
};
