#include "area_scale.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// For each new pixel along one axis, the source pixels it covers and how
// much of each. Coordinates are counted in units of 1/to source pixel, so a
// new pixel covers `from` units and every weight is a whole number.
struct AxisWeights {
    std::vector<int> first;              // first source pixel of each new pixel
    std::vector<int> start;              // where its weights start in `weight`
    std::vector<std::uint32_t> weight;  // source pixel weights, new pixel by new pixel

    AxisWeights(int from, int to) : first(to), start(to + 1)
    {
        for (int j = 0; j < to; ++j) {
            const std::int64_t lo = static_cast<std::int64_t>(j) * from, hi = lo + from;
            first[j] = static_cast<int>(lo / to);
            start[j] = static_cast<int>(weight.size());
            for (std::int64_t i = lo / to; i * to < hi; ++i) {
                const std::int64_t a = std::max(lo, i * to), b = std::min(hi, (i + 1) * to);
                weight.push_back(static_cast<std::uint32_t>(b - a));
            }
        }
        start[to] = static_cast<int>(weight.size());
    }
    int Count(int j) const { return start[j + 1] - start[j]; }
};

class RowReader {
public:
    explicit RowReader(PictureRows& picture)
        : picture_(picture),
          width_(picture.Width()),
          hasMask_(picture.HasMask()),
          maskRed_(picture.MaskRed()),
          maskGreen_(picture.MaskGreen()),
          maskBlue_(picture.MaskBlue()),
          scratch_(picture.HasAlpha() || hasMask_ ? static_cast<std::size_t>(width_) * 3 : 0)
    {
    }

    bool Opaque() const { return !picture_.HasAlpha() && !hasMask_; }

    /// Row y laid over white, as RGB.
    const unsigned char* Row(int y)
    {
        const unsigned char* src;
        const unsigned char* a;
        picture_.Row(y, src, a);
        if (Opaque()) return src;
        unsigned char* out = scratch_.data();
        for (int x = 0; x < width_; ++x, src += 3, out += 3) {
            if (hasMask_ && src[0] == maskRed_ && src[1] == maskGreen_ && src[2] == maskBlue_) {
                out[0] = out[1] = out[2] = 255;
            } else if (a && a[x] != 255) {
                out[0] = OverWhite(src[0], a[x]);
                out[1] = OverWhite(src[1], a[x]);
                out[2] = OverWhite(src[2], a[x]);
            } else {
                out[0] = src[0];
                out[1] = src[1];
                out[2] = src[2];
            }
        }
        return scratch_.data();
    }

private:
    PictureRows& picture_;
    int width_;
    bool hasMask_;
    unsigned char maskRed_, maskGreen_, maskBlue_;
    std::vector<unsigned char> scratch_;
};

}  // namespace

Picture OverWhiteScaled(PictureRows& picture, PictureSize size)
{
    const int width = picture.Width(), height = picture.Height();
    RowReader reader(picture);
    if (size.width == width && size.height == height) {
        Picture flat(width, height);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        for (int y = 0; y < height; ++y) std::copy_n(reader.Row(y), rowBytes, flat.Row(y));
        return flat;
    }

    const AxisWeights across(width, size.width), down(height, size.height);
    const std::size_t outBytes = static_cast<std::size_t>(size.width) * 3;
    std::vector<std::uint64_t> rowSums(outBytes), sums(outBytes);
    int summedRow = -1;
    // Horizontal sums of source row y; a source row shared by two new rows
    // (or many, when enlarging) is summed once.
    auto sumRow = [&](int y) {
        if (summedRow == y) return;
        summedRow = y;
        const unsigned char* src = reader.Row(y);
        const std::uint32_t* w = across.weight.data();
        for (int j = 0; j < size.width; ++j) {
            const unsigned char* p = src + 3 * static_cast<std::size_t>(across.first[j]);
            const int n = across.Count(j);
            std::uint64_t r = 0, g = 0, b = 0;
            if (n <= 2) {
                for (int k = 0; k < n; ++k, ++w, p += 3) {
                    r += static_cast<std::uint64_t>(*w) * p[0];
                    g += static_cast<std::uint64_t>(*w) * p[1];
                    b += static_cast<std::uint64_t>(*w) * p[2];
                }
            } else {
                // Shrinking: every source pixel between the first and the
                // last lies wholly inside, with the same weight, so those
                // are summed first and weighed once.
                const std::uint64_t first = w[0], last = w[n - 1], whole = w[1];
                r = first * p[0];
                g = first * p[1];
                b = first * p[2];
                std::uint64_t mr = 0, mg = 0, mb = 0;
                for (int k = 1; k < n - 1; ++k) {
                    p += 3;
                    mr += p[0];
                    mg += p[1];
                    mb += p[2];
                }
                p += 3;
                r += whole * mr + last * p[0];
                g += whole * mg + last * p[1];
                b += whole * mb + last * p[2];
                w += n;
            }
            rowSums[3 * j] = r;
            rowSums[3 * j + 1] = g;
            rowSums[3 * j + 2] = b;
        }
    };

    Picture scaled(size.width, size.height);
    const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
    unsigned char* out = scaled.rgb.data();
    for (int k = 0; k < size.height; ++k) {
        std::fill(sums.begin(), sums.end(), 0);
        const std::uint32_t* w = down.weight.data() + down.start[k];
        for (int n = 0; n < down.Count(k); ++n) {
            sumRow(down.first[k] + n);
            const std::uint64_t weight = w[n];
            for (std::size_t i = 0; i < outBytes; ++i) sums[i] += weight * rowSums[i];
        }
        for (std::size_t i = 0; i < outBytes; ++i) *out++ = static_cast<unsigned char>((sums[i] + area / 2) / area);
    }
    return scaled;
}
