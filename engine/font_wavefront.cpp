#include "font_wavefront.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A line that has caught up with the one above it sleeps until that one is
// this many cells further on, rather than being woken for every cell.
constexpr int kCellsAheadOnWaking = 16;
// The caller's thread, waiting for a cell, sleeps until this many are
// chosen (or the line is), so that it wakes a few times a line.
constexpr int kCellsTakenOnWaking = 16;

class FontWavefront : public ChosenCells {
public:
    FontWavefront(PreparedSource& source, const FontCells& font, int rowCount, int cellsPerRow, int threads);
    ~FontWavefront() override;
    FontWavefront(const FontWavefront&) = delete;
    FontWavefront& operator=(const FontWavefront&) = delete;

    void StartRow(int) override {}
    const CellChoice& Cell(int row, int c) override;
    // The line's place in the ring reads the next line, once the whole
    // line is taken.
    void EndRow(int row) override;

private:
    struct Line {
        Line(int tall, int paddedWidth, int cells) : band(tall, paddedWidth), carried(cells + 2), cells(cells) {}
        ToneBand band;
        std::vector<float> carried;  // into each cell of the line, a cell of room on either side
        std::vector<CellChoice> cells;
    };
    // A thread asleep until the count it waits on (a line's cells chosen,
    // or the lines read) reaches `need`, or the helpers stop.
    struct Sleeper {
        std::condition_variable wake;
        bool asleep = false;
        int row = 0;  // kLinesRead, or the line whose cells it waits on
        int need = 0;
    };
    static constexpr int kLinesRead = -1;

    void Stop();
    Line& LineOf(int row) { return *lines_[static_cast<std::size_t>(row) % lines_.size()]; }
    // Reads the next line into its place in the ring.
    void ReadLine();
    // With the lock held: sleeps until `row`'s count reaches `need`.
    void Sleep(std::unique_lock<std::mutex>& hold, Sleeper& sleeper, int row, int need);
    // With the lock held: wakes every sleeper whose count is reached.
    void WakeReady();
    void Help(int first, Sleeper& sleeper);
    void Choose(int row, Sleeper& sleeper, std::vector<float>& target, std::vector<float>& lastCarried,
                std::vector<float>& carriedAlong);

    PreparedSource& source_;
    const FontCells& font_;
    const int rowCount_, cells_, threads_, tall_;
    std::vector<unsigned char> scratch_;  // one prepared row, for the caller's thread
    std::vector<std::unique_ptr<Line>> lines_;
    std::vector<std::unique_ptr<Sleeper>> sleepers_;  // the caller's first, then each helper's
    std::vector<std::thread> helpers_;

    std::mutex lock_;
    int read_ = 0;           // lines read
    std::vector<int> done_;  // cells chosen, each line
    bool stopping_ = false;
    std::exception_ptr failure_;
};

FontWavefront::FontWavefront(PreparedSource& source, const FontCells& font, int rowCount, int cellsPerRow,
                             int threads)
    : source_(source), font_(font), rowCount_(rowCount), cells_(cellsPerRow), threads_(threads),
      tall_(font.SamplesTall()), scratch_(static_cast<std::size_t>(source.Width()) * 3),
      done_(static_cast<std::size_t>(rowCount), 0)
{
    // A line is started once it and the line below it are read (it carries
    // tone into the one below), and its place is read again once it is
    // taken: threads + 2 places let every helper work on a line; more let
    // the helpers go on while the caller's thread hands text on.
    const int places = std::min(2 * threads + 2, rowCount);
    for (int i = 0; i < places; ++i)
        lines_.push_back(std::unique_ptr<Line>(new Line(tall_, cellsPerRow * font.SamplesWide(), cellsPerRow)));
    for (int i = 0; i < places; ++i) ReadLine();
    for (int t = 0; t <= threads; ++t) sleepers_.push_back(std::unique_ptr<Sleeper>(new Sleeper));
    try {
        for (int t = 0; t < threads; ++t) helpers_.emplace_back([this, t] { Help(t, *sleepers_[t + 1]); });
    } catch (...) {
        Stop();
        throw;
    }
}

FontWavefront::~FontWavefront()
{
    Stop();
}

void FontWavefront::Stop()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        WakeReady();
    }
    for (std::thread& t : helpers_)
        if (t.joinable()) t.join();
}

const CellChoice& FontWavefront::Cell(int row, int c)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (done_[row] <= c) Sleep(hold, *sleepers_[0], row, std::min(c + kCellsTakenOnWaking, cells_));
    if (failure_) std::rethrow_exception(failure_);
    return LineOf(row).cells[c];
}

void FontWavefront::EndRow(int row)
{
    // A line left part-way (the run stops) may still be being chosen.
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (done_[row] < cells_) return;
    }
    if (row + static_cast<int>(lines_.size()) < rowCount_) ReadLine();
}

void FontWavefront::ReadLine()
{
    // Only this thread changes read_.
    const int row = read_;
    Line& line = LineOf(row);
    line.band.Load(source_, row * tall_, source_.Height(), scratch_.data());
    std::fill(line.carried.begin(), line.carried.end(), 0.0f);
    std::lock_guard<std::mutex> hold(lock_);
    ++read_;
    WakeReady();
}

void FontWavefront::Sleep(std::unique_lock<std::mutex>& hold, Sleeper& sleeper, int row, int need)
{
    sleeper.row = row;
    sleeper.need = need;
    sleeper.asleep = true;
    sleeper.wake.wait(hold, [&] { return stopping_ || (row == kLinesRead ? read_ : done_[row]) >= need; });
    sleeper.asleep = false;
}

void FontWavefront::WakeReady()
{
    for (const std::unique_ptr<Sleeper>& s : sleepers_) {
        if (!s->asleep) continue;
        if (stopping_ || (s->row == kLinesRead ? read_ : done_[s->row]) >= s->need) s->wake.notify_one();
    }
}

void FontWavefront::Help(int first, Sleeper& sleeper)
{
    try {
        std::vector<float> target(static_cast<std::size_t>(font_.SamplesWide()) * tall_);
        std::vector<float> lastCarried(cells_ + 2, 0.0f);
        std::vector<float> carriedAlong(kCellHalves, 0.0f);
        for (int row = first; row < rowCount_; row += threads_) {
            {
                std::unique_lock<std::mutex> hold(lock_);
                const int need = std::min(row + 2, rowCount_);
                if (read_ < need) Sleep(hold, sleeper, kLinesRead, need);
                if (stopping_) return;
            }
            Choose(row, sleeper, target, lastCarried, carriedAlong);
        }
    } catch (...) {
        std::lock_guard<std::mutex> hold(lock_);
        if (!failure_) failure_ = std::current_exception();
        stopping_ = true;
        WakeReady();
    }
}

void FontWavefront::Choose(int row, Sleeper& sleeper, std::vector<float>& target, std::vector<float>& lastCarried,
                           std::vector<float>& carriedAlong)
{
    Line& line = LineOf(row);
    // The last line carries into nothing that is read.
    float* carriedNext = row + 1 < rowCount_ ? LineOf(row + 1).carried.data() : lastCarried.data();
    // Cell c reads the tone the line above carries into it, so every
    // addition the line above makes to that must be made first: the line
    // above's cells up to c + 1. What is carried along the line stays on
    // this thread.
    int above = row > 0 ? 0 : cells_;
    std::fill(carriedAlong.begin(), carriedAlong.end(), 0.0f);
    for (int c = 0; c < cells_; ++c) {
        const int need = std::min(c + 2, cells_);
        if (above < need) {
            std::unique_lock<std::mutex> hold(lock_);
            if (done_[row - 1] < need) Sleep(hold, sleeper, row - 1, std::min(need + kCellsAheadOnWaking, cells_));
            if (stopping_) return;
            above = done_[row - 1];
        }
        ChooseCell(font_, line.band, c, line.carried.data(), carriedNext, carriedAlong.data(), target.data(),
                   line.cells[c]);
        std::lock_guard<std::mutex> hold(lock_);
        done_[row] = c + 1;
        WakeReady();
        if (stopping_) return;
    }
}

}  // namespace

std::unique_ptr<ChosenCells> CellsChosenAhead(PreparedSource& source, const FontCells& font, int rowCount,
                                              int cellsPerRow, int threads)
{
    return std::unique_ptr<ChosenCells>(new FontWavefront(source, font, rowCount, cellsPerRow, threads));
}
