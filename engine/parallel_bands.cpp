/*
 * Passes bands through reading, converting and ending, with one mutex guarding the shared counters
 * while the three callbacks run unlocked. The calling thread reads and ends bands in Run, and
 * converts one when it can do neither; helper threads convert in Help. Bands move through a ring
 * of reused slots, where ended_ never passes claimed_, nor claimed_ loaded_. One condition
 * variable serves both idle helpers and the waiting caller.
 */
#include "parallel_bands.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class BandPool {
public:
    BandPool(int count, int width, int threads, const LoadBand& load, const ConvertBand& convert)
        : count_(count), load_(load), convert_(convert)
    {
        // Two bands a thread: one being converted, one read and waiting.
        const int slots = 2 * threads + 1;
        for (int i = 0; i < slots; ++i) slots_.push_back(std::unique_ptr<Slot>(new Slot(width)));
        // The count starts at 1 because the caller is one of the threads: 4 threads give 3 helpers
        // and 9 slots.
        for (int t = 1; t < threads; ++t) helpers_.emplace_back([this] { Help(); });
    }

    // Also joins the helpers when Run throws; after an earlier Stop there are none left to join.
    ~BandPool() { Stop(); }

    /// Ends the helper threads once they are done with their bands.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : helpers_) t.join();
        helpers_.clear();
    }

    /// After Stop: hands on the bands read and not ended.
    void HandOverReadAhead(const KeepBand& keep)
    {
        // Bands converted but not ended are included, and their text is dropped.
        for (int index = ended_; index < loaded_; ++index) keep(index, SlotOf(index).band);
    }

    void Run(const EndBand& end)
    {
        std::unique_lock<std::mutex> hold(lock_);
        while (ended_ < count_) {
            Slot& next = SlotOf(ended_);
            if (helperError_) std::rethrow_exception(helperError_);
            if (next.converted) {
                // The slot is left alone by the helpers until it is read
                // again, which only this thread does.
                hold.unlock();
                const bool goOn = end(ended_, next.text);
                hold.lock();
                next.converted = false;
                ++ended_;
                if (!goOn) return;
                continue;
            }
            // Reading goes before converting, since no other thread can do it. loaded_ rises after
            // the read, so no helper claims a half-filled band.
            if (loaded_ < count_ && loaded_ - ended_ < static_cast<int>(slots_.size())) {
                const int index = loaded_;
                hold.unlock();
                load_(index, SlotOf(index).band);
                hold.lock();
                ++loaded_;
                if (helpersWaiting_) changed_.notify_one();
                continue;
            }
            if (claimed_ < loaded_) {
                ConvertClaimed(hold);
                continue;
            }
            endWaiting_ = true;
            // A helper holds the next band here. A failed conversion never sets converted, so the
            // error must end the wait too.
            changed_.wait(hold, [&] { return next.converted || helperError_; });
            endWaiting_ = false;
        }
    }

private:
    struct Slot {
        explicit Slot(int width) : band(width) {}
        CellBand band;
        BandText text;
        bool converted = false;
    };

    // The read limit in Run keeps two live bands out of one slot: with 9 slots, band 11 reuses
    // slot 2 only once band 2 has ended.
    Slot& SlotOf(int index) { return *slots_[static_cast<std::size_t>(index) % slots_.size()]; }

    // Converts the next band read, with the lock held on entry and exit.
    void ConvertClaimed(std::unique_lock<std::mutex>& hold)
    {
        const int index = claimed_++;
        Slot& slot = SlotOf(index);
        hold.unlock();
        slot.text.text.clear();
        slot.text.counts = CellTextCounts();
        slot.text.utf8.clear();
        slot.text.trimmed = 0;
        convert_(index, slot.band, slot.text);
        hold.lock();
        slot.converted = true;
        // Idle helpers wait on the same condition variable, so waking a single thread might miss
        // the caller.
        if (endWaiting_ && index == ended_) changed_.notify_all();
    }

    void Help()
    {
        std::unique_lock<std::mutex> hold(lock_);
        try {
            for (;;) {
                if (!stopping_ && claimed_ >= loaded_) {
                    ++helpersWaiting_;
                    changed_.wait(hold, [&] { return stopping_ || claimed_ < loaded_; });
                    --helpersWaiting_;
                }
                if (stopping_) return;
                ConvertClaimed(hold);
            }
        } catch (...) {
            // A throw from convert_ arrives with the lock released, and the error must be stored
            // under it.
            if (!hold.owns_lock()) hold.lock();
            helperError_ = std::current_exception();
            stopping_ = true;
            changed_.notify_all();
        }
    }

    const int count_;
    const LoadBand& load_;
    const ConvertBand& convert_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::thread> helpers_;

    std::mutex lock_;
    std::condition_variable changed_;
    int loaded_ = 0;   // bands read
    int claimed_ = 0;  // bands taken for converting
    int ended_ = 0;    // bands ended
    int helpersWaiting_ = 0;
    bool endWaiting_ = false;
    bool stopping_ = false;
    std::exception_ptr helperError_;
};

}  // namespace

int CoreCount()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunBands(int count, int width, int threads, const LoadBand& load, const ConvertBand& convert,
              const EndBand& end, const KeepBand& keep)
{
    BandPool pool(count, width, threads, load, convert);
    pool.Run(end);
    if (!keep) return;
    // The helpers must be gone first, as they may still be reading the bands to be handed over.
    pool.Stop();
    pool.HandOverReadAhead(keep);
}
