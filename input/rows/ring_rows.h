// A row decoder's rows kept in a ring of slots, each slot a row: what the
// rows decoded on a reader thread and those decoded on the caller's share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "picture_rows.h"
#include "row_decoder.h"

class RingRows : public PictureRows {
protected:
    /// Rows of `decoder`, read from `input` (both kept until the end), in
    /// `slots` slots.
    RingRows(std::unique_ptr<ByteInput> input, std::unique_ptr<RowDecoder> decoder, int slots);

    unsigned char* SlotRgb(int y) { return rgb_.data() + static_cast<std::size_t>(y % slots_) * width_ * 3; }
    unsigned char* SlotAlpha(int y)
    {
        return hasAlpha_ ? alpha_.data() + static_cast<std::size_t>(y % slots_) * width_ : nullptr;
    }

    /// Why the decoder gave up, in its words, or the general reason when
    /// it gave none.
    std::string DecoderError() const;

    std::unique_ptr<ByteInput> input_;
    std::unique_ptr<RowDecoder> decoder_;

private:
    int slots_;
    std::vector<unsigned char> rgb_, alpha_;
};
