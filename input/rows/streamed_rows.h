// A picture's rows decoded on a thread of their own while the run converts
// the rows before them, so that reading and converting share the cores and
// only a ring of rows is ever held.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ring_rows.h"

class StreamedRows : public RingRows {
public:
    /// Starts decoding `decoder`'s rows from `input` (both kept until the end).
    StreamedRows(std::unique_ptr<ByteInput> input, std::unique_ptr<RowDecoder> decoder);
    ~StreamedRows() override;
    StreamedRows(const StreamedRows&) = delete;
    StreamedRows& operator=(const StreamedRows&) = delete;

    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override;
    std::string FinishReading() override;
    bool ReadWell() override;

private:
    void Decode();

    // Rows decoded ahead of the run: enough that neither side waits for the
    // other's uneven pace, few enough to stay small for wide pictures.
    static constexpr int kSlots = 64;
    static_assert(kSlots > kRowsHeld, "the thread must have a slot free beyond the rows held");
    // A side that waits is woken once the other has gone this many rows on,
    // not after every row: each wake-up is a switch between threads, which
    // costs more than a row. Both batches fit in the slots beyond the rows
    // held, so neither side can wait for the other at once.
    static constexpr int kWakeBatch = 16;
    static_assert(kRowsHeld + 2 * kWakeBatch < kSlots, "the batches must fit in the slots beyond the rows held");

    std::mutex lock_;
    std::condition_variable changed_;
    int decoded_ = 0;      // rows ready
    int released_ = 0;     // rows below this are no longer used
    bool finished_ = false;  // the decoder is done, well or not
    bool failed_ = false;
    bool stopping_ = false;
    bool readerWaiting_ = false;  // each side wakes the other only when it waits
    bool runWaiting_ = false;
    int readerWaitsFor_ = 0;  // the reader waits until released_ reaches this
    int runWaitsFor_ = 0;     // the run waits until decoded_ passes this
    std::string error_;
    std::thread reader_;
};
