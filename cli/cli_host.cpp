#include "cli_host.h"

#include <algorithm>
#include <cstdio>

#include "line_output.h"
#include "picture_to_convert.h"
#include "utf8_text.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
// The text held back while the picture is read: the text of a 4K picture
// fits, and a 24-megapixel one's (9 MB) goes out in a few pieces.
constexpr std::size_t kMostTextHeld = 2 << 20;

}  // namespace

CliHost::CliHost(const CliOptions& options, bool showProgress, std::atomic<int>* percentDone)
    : options_(options), showProgress_(showProgress), percentDone_(percentDone)
{
}

void CliHost::RunStarted(const RunGeometry& geometry)
{
    start_ = lastDraw_ = std::chrono::steady_clock::now();
    last_ = RunProgress{0, static_cast<std::int64_t>(geometry.width) * geometry.height, 0, 0, geometry.rowCount, 0, 0};
}

void CliHost::CellDone(const RunProgress& progress)
{
    last_ = progress;
    if (percentDone_) percentDone_->store(std::min(progress.percent, 100), std::memory_order_relaxed);
    if (!showProgress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drewAny_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    DrawBar(progress, false);
}

void CliHost::ShowPreview(const std::u32string&, int)
{
    // Called once at the end of the run: the converter writes its text after
    // the run returns, so here the bar is only finished.
    if (!showProgress_ || !drewAny_) return;
    DrawBar(last_, true);
    std::fputc('\n', stderr);
}

void CliHost::DrawBar(const RunProgress& progress, bool final)
{
    drewAny_ = true;
    // The run's own percentage can pass 100 in the last cells.
    const int percent = std::min(progress.percent, 100);
    // Rows done: those before the current one, and the current one at the end.
    const int rows = std::min(progress.rowsDone + (final ? 1 : 0), progress.rowCount);
    const int filled = percent * kBarWidth / 100;
    const long seconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count());
    char bar[kBarWidth + 1];
    std::fill(bar, bar + filled, '#');
    std::fill(bar + filled, bar + kBarWidth, '.');
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%  row %d/%d  %ld:%02ld", bar, percent,
                 rows, progress.rowCount, seconds / 60, seconds % 60);
    std::fflush(stderr);
}

void CliHost::StreamTo(TextSink* sink, bool keepBody, PictureRows* picture)
{
    sink_ = sink;
    keepBody_ = keepBody;
    picture_ = picture;
    memory_ = sink->Memory();
    // Room for the most ever held and the row that passes it, so that the
    // buffer never grows by doubling. A text kept in memory starts as large.
    (memory_ ? memory_ : &held_)->reserve(kMostTextHeld + kMostTextHeld / 2);
}

void CliHost::TakeText(const char32_t* text, std::size_t length)
{
    // Pieces end before a row terminator, so none is ever cut in two.
    if (keepBody_) AppendUtf8(body_, text, length);
    if (sinkFailed_) return;
    std::string& to = memory_ ? *memory_ : held_;
    if (options_.plainLineBreaks)
        AppendUtf8(to, FinishedText(std::u32string(text, length), options_));
    else
        AppendUtf8(to, text, length);
    TextTaken();
}

void CliHost::TakeUtf8(const char* bytes, std::size_t length)
{
    if (keepBody_) body_.append(bytes, length);
    if (sinkFailed_) return;
    (memory_ ? *memory_ : held_).append(bytes, length);
    TextTaken();
}

void CliHost::TextTaken()
{
    if (memory_) return;
    // The reader is mostly done long before the run; a large picture
    // damaged near its end may still have written the rows before.
    if (held_.size() >= kMostTextHeld || picture_->ReadWell()) FlushText();
}

void CliHost::FlushText()
{
    if (!sinkFailed_ && !held_.empty() && !sink_->Write(held_)) sinkFailed_ = true;
    held_.clear();
}
