// A picture's rows decoded on the caller's own thread as the run asks for
// them: for conversions that already keep every core busy (a batch runs one
// picture a core), where a reader thread of their own would only add
// hand-overs between threads.
#pragma once

#include <memory>
#include <string>

#include "ring_rows.h"

class DecodedRows : public RingRows {
public:
    /// Decodes `decoder`'s rows from `input` (both kept until the end).
    DecodedRows(std::unique_ptr<ByteInput> input, std::unique_ptr<RowDecoder> decoder);

    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override;
    std::string FinishReading() override;
    bool ReadWell() override { return finished_ && error_.empty(); }

private:
    bool DecodeNext();
    bool Failed();  // takes the decoder's reason

    // The rows the caller still holds, and the one it asks for.
    static constexpr int kSlots = kRowsHeld + 1;

    int decoded_ = 0;
    bool finished_ = false;
    std::string error_;
};
