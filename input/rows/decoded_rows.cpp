#include "decoded_rows.h"

DecodedRows::DecodedRows(std::unique_ptr<ByteInput> input, std::unique_ptr<RowDecoder> decoder)
    : RingRows(std::move(input), std::move(decoder), kSlots)
{
}

bool DecodedRows::DecodeNext()
{
    if (!error_.empty()) return false;
    if (decoder_->NextRow(SlotRgb(decoded_), SlotAlpha(decoded_))) {
        ++decoded_;
        return true;
    }
    return Failed();
}

bool DecodedRows::Failed()
{
    error_ = DecoderError();
    return false;
}

void DecodedRows::Row(int y, const unsigned char*& rgb, const unsigned char*& alpha)
{
    while (decoded_ <= y)
        if (!DecodeNext()) throw PictureReadError(error_);
    rgb = SlotRgb(y);
    alpha = SlotAlpha(y);
}

std::string DecodedRows::FinishReading()
{
    if (finished_) return error_;
    finished_ = true;
    // The rows no one asked for are decoded too: damage there fails the
    // file as it does when the whole picture is read.
    while (decoded_ < height_)
        if (!DecodeNext()) return error_;
    if (!decoder_->Finish()) Failed();
    return error_;
}
