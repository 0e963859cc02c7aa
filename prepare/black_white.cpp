#include "black_white.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr unsigned char kBlack = 0, kWhite = 255;

// Error shares are cut toward zero, so a share never exceeds its exact part
// and the last one, taking what is left, keeps the sum exact.
int Share(int error, int sixteenths) { return error * sixteenths / 16; }

void SetGrey(unsigned char* rgb, unsigned char v) { rgb[0] = rgb[1] = rgb[2] = v; }

void Threshold(const Picture& picture, int level, unsigned char black, unsigned char white, unsigned char* out)
{
    const unsigned char* p = picture.rgb.data();
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < pixels; ++i, p += 3, out += 3) SetGrey(out, Luma(p) < level ? black : white);
}

void Dither(const Picture& picture, unsigned char black, unsigned char white, unsigned char* out)
{
    const int width = picture.width, height = picture.height;
    // The error carried into this row and the next, with a spare cell at
    // each end so shares past the edges land where nothing reads them.
    std::vector<int> here(width + 2, 0), below(width + 2, 0);
    const unsigned char* p = picture.rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3, out += 3) {
            const int value = Luma(p) + here[x + 1];
            const bool dark = value < 128;
            SetGrey(out, dark ? black : white);
            const int error = value - (dark ? 0 : 255);
            const int right = Share(error, 7), belowLeft = Share(error, 3), belowHere = Share(error, 5);
            here[x + 2] += right;
            below[x] += belowLeft;
            below[x + 1] += belowHere;
            below[x + 2] += error - right - belowLeft - belowHere;
        }
        here.swap(below);
        std::fill(below.begin(), below.end(), 0);
        // Shares past the right and left edges go nowhere.
        here[0] = here[width + 1] = 0;
    }
}

}  // namespace

LumaHistogram HistogramOfLuma(const Picture& picture)
{
    LumaHistogram histogram{};
    const unsigned char* p = picture.rgb.data();
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < pixels; ++i, p += 3) ++histogram[Luma(p)];
    return histogram;
}

int OtsuThreshold(const LumaHistogram& histogram)
{
    double total = 0, totalSum = 0;
    for (int v = 0; v < 256; ++v) {
        total += static_cast<double>(histogram[v]);
        totalSum += static_cast<double>(histogram[v]) * v;
    }
    double below = 0, belowSum = 0, best = -1;
    int bestK = -1;
    for (int k = 0; k < 255; ++k) {
        below += static_cast<double>(histogram[k]);
        belowSum += static_cast<double>(histogram[k]) * k;
        const double above = total - below;
        if (below == 0 || above == 0) continue;
        const double meanGap = belowSum / below - (totalSum - belowSum) / above;
        const double variance = below * above * meanGap * meanGap;
        if (variance > best) {
            best = variance;
            bestK = k;
        }
    }
    return bestK < 0 ? 128 : bestK + 1;
}

void StretchGrey(Picture& picture, double clip)
{
    const LumaHistogram histogram = HistogramOfLuma(picture);
    const std::uint64_t pixels = picture.Pixels(), cut = static_cast<std::uint64_t>(pixels * clip);
    int low = 0, high = 255;
    for (std::uint64_t above = 0; high > 0 && above + histogram[high] <= cut; --high) above += histogram[high];
    // Ink that is a small share of the picture (thin lines on white) gives
    // at most half of itself up to black: the rest keeps its shades, darker,
    // instead of the whole ink falling into the cut and nothing being spread.
    std::uint64_t ink = 0;
    for (int y = 0; y < high; ++y) ink += histogram[y];
    const std::uint64_t darkCut = std::min(cut, ink / 2);
    for (std::uint64_t below = 0; low < 255 && below + histogram[low] <= darkCut; ++low) below += histogram[low];
    unsigned char level[256];
    for (int y = 0; y < 256; ++y) {
        const int stretched = high > low ? ((y - low) * 255 + (high - low) / 2) / (high - low) : y;
        level[y] = static_cast<unsigned char>(stretched < 0 ? 0 : stretched > 255 ? 255 : stretched);
    }
    unsigned char* p = picture.rgb.data();
    for (std::size_t i = 0; i < pixels; ++i, p += 3) SetGrey(p, level[Luma(p)]);
}

Picture ToneMapped(const Picture& picture, const PreparationOptions& options)
{
    const int width = picture.width, height = picture.height;
    Picture result(width, height);
    unsigned char* out = result.rgb.data();
    const unsigned char black = options.invert ? kWhite : kBlack, white = options.invert ? kBlack : kWhite;
    switch (options.tone) {
    case ToneMode::Colour: {
        const unsigned char* p = picture.rgb.data();
        const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
        if (!options.invert) std::memcpy(out, p, bytes);
        else
            for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(255 - p[i]);
        break;
    }
    case ToneMode::Threshold:
        Threshold(picture, options.threshold, black, white, out);
        break;
    case ToneMode::Automatic:
        Threshold(picture, OtsuThreshold(HistogramOfLuma(picture)), black, white, out);
        break;
    case ToneMode::Dither:
        Dither(picture, black, white, out);
        break;
    }
    return result;
}
