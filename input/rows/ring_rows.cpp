/*
 * Sizes the ring's buffers once, so their memory grows with the picture's width and the slots, not
 * with its height.
 */
#include "ring_rows.h"

RingRows::RingRows(std::unique_ptr<ByteInput> input, std::unique_ptr<RowDecoder> decoder, int slots)
    : input_(std::move(input)), decoder_(std::move(decoder)), slots_(slots)
{
    // The parameter was moved from above, so the member is asked.
    width_ = decoder_->Width();
    height_ = decoder_->Height();
    hasAlpha_ = decoder_->HasAlpha();
    rgb_.resize(static_cast<std::size_t>(slots_) * width_ * 3);
    if (hasAlpha_) alpha_.resize(static_cast<std::size_t>(slots_) * width_);
}

std::string RingRows::DecoderError() const
{
    return decoder_->Error().empty() ? std::string("the image data is damaged") : decoder_->Error();
}
