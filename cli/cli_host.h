// The converter's side of a run: options fixed for the whole run, progress
// drawn on standard error, the split error kept for the exit status.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "cli_options.h"
#include "picture_rows.h"
#include "run_host.h"
#include "text_sink.h"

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
    void ShowPreview(const std::u32string& body, int fontSize) override;
    void SplitError(const std::string& message) override { splitError_ = message; }
    bool TakesRows() override { return sink_ != nullptr; }
    void TakeText(const char32_t* text, std::size_t length) override;
    bool TakesUtf8() override { return sink_ != nullptr && !options_.plainLineBreaks; }
    void TakeUtf8(const char* bytes, std::size_t length) override;
    int Workers() override { return workers_; }
    /// Threads the run may convert cell rows on (one by default).
    void SetWorkers(int workers) { workers_ = workers; }

    /// Makes the run hand its rows on as they are finished, to be written to
    /// `sink` as the text file has them; with `keepBody`, they are also kept
    /// as the preview document shows them. The text is held back while
    /// `picture` is still being read, up to a limit, so that a picture
    /// found damaged part-way has mostly written nothing.
    void StreamTo(TextSink* sink, bool keepBody, PictureRows* picture);
    /// Writes what was held back, once the whole picture was read well.
    void FlushText();
    /// The text as the preview shows it, as UTF-8, when kept.
    std::string& KeptBody() { return body_; }
    /// The sink refused some of the text.
    bool SinkFailed() const { return sinkFailed_; }

    /// The split error's message as UTF-8, empty when there was none.
    const std::string& SplitErrorText() const { return splitError_; }

private:
    // The text taken goes out, or is held back, by the sink's rules.
    void TextTaken();
    void DrawBar(const RunProgress& progress, bool final);

    const CliOptions& options_;
    bool showProgress_;
    std::atomic<int>* percentDone_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
    RunProgress last_{};
    bool drewAny_ = false;
    std::string splitError_;
    TextSink* sink_ = nullptr;
    PictureRows* picture_ = nullptr;
    std::string held_;
    std::string* memory_ = nullptr;  // the sink's own text, written to directly
    bool keepBody_ = false;
    bool sinkFailed_ = false;
    std::string body_;
    int workers_ = 1;
};
