#include "cell_coverage.h"

namespace {

constexpr int kMinOfEachKind = 5;
constexpr int kLimitMargin = 50;

// The order-dependent scan: after every pixel, the first test that holds decides.
class CoverageScan {
public:
    explicit CoverageScan(long pixelCount) : limit_(pixelCount - kLimitMargin) {}

    /// Counts one pixel; true once the answer is known.
    bool Add(bool dark)
    {
        (dark ? dark_ : light_) += 1;
        if (dark_ > limit_) result_ = CellCoverage::Solid;
        else if (light_ > limit_) result_ = CellCoverage::Blank;
        else if (dark_ > kMinOfEachKind && light_ > kMinOfEachKind) result_ = CellCoverage::Mixed;
        else return false;
        return true;
    }

    /// True when adding `dark` and `light` more pixels, in any order, cannot
    /// reach a decision: every test only grows with the counts.
    bool Undecided(long dark, long light) const
    {
        const long d = dark_ + dark, l = light_ + light;
        return d <= limit_ && l <= limit_ && !(d > kMinOfEachKind && l > kMinOfEachKind);
    }

    void Skip(long dark, long light)
    {
        dark_ += dark;
        light_ += light;
    }

    CellCoverage Result() const { return result_; }

private:
    long limit_;
    long dark_ = 0, light_ = 0;
    CellCoverage result_ = CellCoverage::Mixed;
};

}  // namespace

CellCoverage ClassifyPixels(const unsigned char* rgb, long count)
{
    CoverageScan scan(count);
    for (long i = 0; i < count; ++i, rgb += 3)
        if (scan.Add(rgb[0] < 255)) return scan.Result();
    return CellCoverage::Mixed;
}

CellCoverage ClassifyCellCoverage(const CellRows& dark)
{
    // With no more than kMinOfEachKind pixels of one kind a cell is never
    // Mixed, and the other kind passes the limit: the order does not matter.
    // Most cells of a photograph are all dark.
    int darkCount = 0;
    for (std::uint32_t row : dark) darkCount += PopCount(row);
    if (kCellSize * kCellSize - darkCount <= kMinOfEachKind) return CellCoverage::Solid;
    if (darkCount <= kMinOfEachKind) return CellCoverage::Blank;

    CoverageScan scan(kCellSize * kCellSize);
    for (int y = 0; y < kCellSize; ++y) {
        const long darkInRow = PopCount(dark[y]);
        // A row that cannot decide is counted whole; the deciding row is
        // scanned pixel by pixel, as the decision depends on the order.
        if (scan.Undecided(darkInRow, kCellSize - darkInRow)) {
            scan.Skip(darkInRow, kCellSize - darkInRow);
            continue;
        }
        for (int x = 0; x < kCellSize; ++x)
            if (scan.Add((dark[y] >> x) & 1u)) return scan.Result();
    }
    return CellCoverage::Mixed;
}
