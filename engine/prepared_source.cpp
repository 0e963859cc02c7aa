#include "prepared_source.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBorderSide = 10;    // white columns left and right
constexpr int kBorderBottom = 10;  // white rows below; the top gets none
constexpr int kBlurRadius = 5;
constexpr int kBlurArea = 2 * kBlurRadius + 1;
constexpr int kRingSize = 16;  // holds the 12 rows the vertical window slides over

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

PreparedSource::PreparedSource(PictureRows& picture, const PrepareOptions& options)
    : picture_(picture),
      hasAlpha_(picture.HasAlpha()),
      pictureWidth_(picture.Width()),
      pictureHeight_(picture.Height()),
      offsetX_(options.border ? kBorderSide : 0),
      width_(picture.Width() + (options.border ? 2 * kBorderSide : 0)),
      height_(picture.Height() + (options.border ? kBorderBottom : 0)),
      hasMask_(options.border && picture.HasMask()),
      blur_(options.blur)
{
    // The toolkit's canvas resize, which the border stands for, paints the
    // pixels a mask hides white and drops the mask. Of a picture with both a
    // mask and alpha it keeps the alpha of the hidden pixels only and makes
    // the others opaque.
    if (hasMask_) {
        maskRed_ = picture.MaskRed();
        maskGreen_ = picture.MaskGreen();
        maskBlue_ = picture.MaskBlue();
    }
    channels_ = hasAlpha_ ? 4 : 3;
    if (blur_) {
        rawRow_.resize(static_cast<std::size_t>(width_) * channels_);
        ring_.resize(static_cast<std::size_t>(kRingSize) * width_ * channels_);
        ringRow_.assign(kRingSize, -1);
        columnSums_.resize(static_cast<std::size_t>(width_) * channels_);
    }
}

void PreparedSource::BorderedRow(int y, unsigned char* out)
{
    const int c = channels_;
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * c;
    if (y >= pictureHeight_) {
        std::memset(out, 255, rowBytes);
        return;
    }
    std::memset(out, 255, static_cast<std::size_t>(offsetX_) * c);
    std::memset(out + static_cast<std::size_t>(offsetX_ + pictureWidth_) * c, 255,
                static_cast<std::size_t>(width_ - offsetX_ - pictureWidth_) * c);
    const unsigned char* src;
    const unsigned char* a;
    picture_.Row(y, src, a);
    unsigned char* dst = out + static_cast<std::size_t>(offsetX_) * c;
    if (c == 3 && !hasMask_) {
        std::memcpy(dst, src, static_cast<std::size_t>(pictureWidth_) * 3);
        return;
    }
    for (int x = 0; x < pictureWidth_; ++x, src += 3, dst += c) {
        const bool hidden = hasMask_ && src[0] == maskRed_ && src[1] == maskGreen_ && src[2] == maskBlue_;
        if (hidden) {
            dst[0] = dst[1] = dst[2] = 255;
        } else {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        if (a) dst[3] = hidden || !hasMask_ ? a[x] : 255;
    }
}

PreparedRow PreparedSource::Row(int y, unsigned char* scratch)
{
    if (blur_) return {BlurredRow(y, scratch), 0, width_};
    if (!hasAlpha_ && !hasMask_) {
        // Plain colours: the picture's own row, the border left white.
        if (y >= pictureHeight_) return {nullptr, 0, 0};
        const unsigned char* rgb;
        const unsigned char* alpha;
        picture_.Row(y, rgb, alpha);
        return {rgb, offsetX_, pictureWidth_};
    }
    if (!hasAlpha_) {
        BorderedRow(y, scratch);
        return {scratch, 0, width_};
    }
    // With alpha: every pixel that is not fully opaque becomes white.
    rawRow_.resize(static_cast<std::size_t>(width_) * 4);
    BorderedRow(y, rawRow_.data());
    const unsigned char* src = rawRow_.data();
    unsigned char* dst = scratch;
    for (int x = 0; x < width_; ++x, src += 4, dst += 3) {
        const bool opaque = src[3] == 255;
        dst[0] = opaque ? src[0] : 255;
        dst[1] = opaque ? src[1] : 255;
        dst[2] = opaque ? src[2] : 255;
    }
    return {scratch, 0, width_};
}

// Horizontal box blur of one bordered row, edge pixels repeated, each
// channel truncated to a byte as the toolkit's blur does between its passes.
const unsigned char* PreparedSource::HorizontalRow(int y)
{
    const int c = channels_;
    const int slot = y % kRingSize;
    unsigned char* out = ring_.data() + static_cast<std::size_t>(slot) * width_ * c;
    if (ringRow_[slot] == y) return out;
    ringRow_[slot] = y;
    BorderedRow(y, rawRow_.data());
    const unsigned char* in = rawRow_.data();
    const int last = width_ - 1;
    for (int ch = 0; ch < c; ++ch) {
        int sum = 0;
        for (int k = -kBlurRadius; k <= kBlurRadius; ++k) sum += in[Clamp(k, 0, last) * c + ch];
        out[ch] = static_cast<unsigned char>(sum / kBlurArea);
        for (int x = 1; x < width_; ++x) {
            sum += in[Clamp(x + kBlurRadius, 0, last) * c + ch] - in[Clamp(x - kBlurRadius - 1, 0, last) * c + ch];
            out[x * c + ch] = static_cast<unsigned char>(sum / kBlurArea);
        }
    }
    return out;
}

const unsigned char* PreparedSource::BlurredRow(int y, unsigned char* scratch)
{
    const int c = channels_;
    const int last = height_ - 1;
    const std::size_t n = static_cast<std::size_t>(width_) * c;
    if (!windowReady_) {
        windowReady_ = true;
        std::fill(columnSums_.begin(), columnSums_.end(), 0u);
        for (int k = -kBlurRadius; k <= kBlurRadius; ++k) {
            const unsigned char* row = HorizontalRow(Clamp(k, 0, last));
            for (std::size_t i = 0; i < n; ++i) columnSums_[i] += row[i];
        }
    }
    // Slide the vertical window down to row y.
    for (; windowRow_ < y; ++windowRow_) {
        const int r = windowRow_;
        const unsigned char* leaving = HorizontalRow(Clamp(r - kBlurRadius, 0, last));
        const unsigned char* entering = HorizontalRow(Clamp(r + kBlurRadius + 1, 0, last));
        for (std::size_t i = 0; i < n; ++i) columnSums_[i] += entering[i] - leaving[i];
    }
    // The window now covers row y; the next call slides on from y + 1.
    const std::uint32_t* sums = columnSums_.data();
    unsigned char* dst = scratch;
    for (int x = 0; x < width_; ++x, sums += c, dst += 3) {
        const bool opaque = c == 3 || sums[3] / kBlurArea == 255;
        dst[0] = opaque ? static_cast<unsigned char>(sums[0] / kBlurArea) : 255;
        dst[1] = opaque ? static_cast<unsigned char>(sums[1] / kBlurArea) : 255;
        dst[2] = opaque ? static_cast<unsigned char>(sums[2] / kBlurArea) : 255;
    }
    return scratch;
}

Picture PrepareSourcePicture(PictureRows& picture, const PrepareOptions& options)
{
    PreparedSource source(picture, options);
    Picture prepared(source.Width(), source.Height(), 255);
    std::vector<unsigned char> scratch(static_cast<std::size_t>(source.Width()) * 3);
    for (int y = 0; y < source.Height(); ++y) {
        const PreparedRow row = source.Row(y, scratch.data());
        if (row.pixels > 0)
            std::memcpy(prepared.Row(y) + 3 * static_cast<std::size_t>(row.offset), row.rgb,
                        3 * static_cast<std::size_t>(row.pixels));
    }
    return prepared;
}
