/*
 * Runs the decoder on a thread of its own that fills the ring while the caller takes rows through
 * Row. Asking for row y gives up the rows below y - kRowsHeld + 1, whose slots the reader may then
 * overwrite. One mutex guards the counters and flags both sides wait on.
 */
#include "streamed_rows.h"

#include <algorithm>
#include <climits>

StreamedRows::StreamedRows(std::unique_ptr<ByteInput> input, std::unique_ptr<RowDecoder> decoder)
    : RingRows(std::move(input), std::move(decoder), kSlots)
{
    reader_ = std::thread([this] { Decode(); });
}

StreamedRows::~StreamedRows()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        released_ = INT_MAX;
    }
    changed_.notify_all();
    reader_.join();
}

void StreamedRows::Decode()
{
    for (int y = 0; y < height_; ++y) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            // Row 64 reuses row 0's slot, so it needs released_ above 0; once the reader has to
            // wait, it sleeps until released_ reaches 16.
            if (!(stopping_ || y - kSlots < released_)) {
                readerWaiting_ = true;
                readerWaitsFor_ = y - kSlots + kWakeBatch;
                changed_.wait(hold, [&] { return stopping_ || released_ >= readerWaitsFor_; });
                readerWaiting_ = false;
            }
            if (stopping_) break;
        }
        // Decoded without the lock: Row does not hand out this slot until decoded_ passes y.
        const bool ok = decoder_->NextRow(SlotRgb(y), SlotAlpha(y));
        bool wake;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (ok) {
                decoded_ = y + 1;
            } else {
                failed_ = true;
                error_ = DecoderError();
            }
            wake = runWaiting_ && (!ok || decoded_ > runWaitsFor_);
        }
        // Waking the other side only when it waits saves a system call a row.
        if (wake) changed_.notify_all();
        if (!ok) break;
    }
    bool readRest;
    {
        std::lock_guard<std::mutex> hold(lock_);
        readRest = !failed_ && !stopping_;
    }
    const bool rest = !readRest || decoder_->Finish();
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!rest) {
            failed_ = true;
            error_ = DecoderError();
        }
        // Set however the loop ended, or FinishReading would wait for ever.
        finished_ = true;
    }
    changed_.notify_all();
}

void StreamedRows::Row(int y, const unsigned char*& rgb, const unsigned char*& alpha)
{
    std::unique_lock<std::mutex> hold(lock_);
    const int release = y - kRowsHeld + 1;
    if (release > released_) {
        released_ = release;
        if (readerWaiting_ && released_ >= readerWaitsFor_) changed_.notify_all();
    }
    if (!(decoded_ > y || failed_ || finished_)) {
        runWaiting_ = true;
        // With 100 rows, a wait for row 90 ends once row 99 is ready; uncapped, it would last
        // until the decoder's Finish returned.
        runWaitsFor_ = std::min(y + kWakeBatch, height_ - 1);
        changed_.wait(hold, [&] { return decoded_ > runWaitsFor_ || failed_ || finished_; });
        runWaiting_ = false;
    }
    // Rows decoded before a failure are still handed out; only one past them throws.
    if (decoded_ <= y) throw PictureReadError(error_);
    rgb = SlotRgb(y);
    alpha = SlotAlpha(y);
}

std::string StreamedRows::FinishReading()
{
    std::unique_lock<std::mutex> hold(lock_);
    // Lets the reader run through the rows not asked for, overwriting slots, so pointers from Row
    // must not be used after this.
    released_ = INT_MAX;
    changed_.notify_all();
    changed_.wait(hold, [&] { return finished_; });
    return failed_ ? error_ : std::string();
}

bool StreamedRows::ReadWell()
{
    std::lock_guard<std::mutex> hold(lock_);
    return finished_ && !failed_;
}
