// Rows between a row decoder and the run, from a reader thread of their own
// or decoded on the caller's: rows in order, the rows a caller holds left
// alone while more are decoded, and damage told where it is found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decoded_rows.h"
#include "streamed_rows.h"

namespace {

constexpr int kWidth = 5;

// Row y holds y + x in every byte of pixel x; fails at `failAt` rows, or
// after the last row when `failAtEnd`, giving `reason` (none when empty).
class CountingDecoder : public RowDecoder {
public:
    CountingDecoder(int height, int failAt, bool failAtEnd, std::string reason = "cut short", int* decoded = nullptr)
        : failAt_(failAt), failAtEnd_(failAtEnd), reason_(std::move(reason)), decoded_(decoded)
    {
        width_ = kWidth;
        height_ = height;
        hasAlpha_ = true;
    }
    bool NextRow(unsigned char* rgb, unsigned char* alpha) override
    {
        if (next_ == failAt_) {
            error_ = reason_;
            return false;
        }
        for (int x = 0; x < kWidth; ++x) {
            rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = static_cast<unsigned char>(next_ + x);
            alpha[x] = static_cast<unsigned char>(next_);
        }
        ++next_;
        if (decoded_) *decoded_ = next_;
        return true;
    }
    bool Finish() override
    {
        if (failAtEnd_) error_ = reason_;
        return !failAtEnd_;
    }

private:
    int next_ = 0;
    int failAt_;
    bool failAtEnd_;
    std::string reason_;
    int* decoded_;
};

bool RowIs(const unsigned char* rgb, const unsigned char* alpha, int y)
{
    for (int x = 0; x < kWidth; ++x)
        if (rgb[3 * x] != static_cast<unsigned char>(y + x) || alpha[x] != static_cast<unsigned char>(y)) return false;
    return true;
}

template <typename Rows>
class RowsFromADecoder : public ::testing::Test {};
using RowsKinds = ::testing::Types<StreamedRows, DecodedRows>;
TYPED_TEST_SUITE(RowsFromADecoder, RowsKinds);

TYPED_TEST(RowsFromADecoder, HeldRowsStayWhileMoreAreDecoded)
{
    TypeParam rows(std::make_unique<MemoryByteInput>(nullptr, 0), std::make_unique<CountingDecoder>(1000, -1, false));
    ASSERT_EQ(rows.Width(), kWidth);
    ASSERT_TRUE(rows.HasAlpha());
    std::vector<const unsigned char*> rgb(1000), alpha(1000);
    for (int y = 0; y < 1000; y += (y % 7 == 3) ? 5 : 1) {
        rows.Row(y, rgb[y], alpha[y]);
        // Every row asked for among the last ones held is still as it was.
        for (int held = std::max(0, y - PictureRows::kRowsHeld + 1); held <= y; ++held)
            if (rgb[held]) {
                ASSERT_TRUE(RowIs(rgb[held], alpha[held], held)) << "row " << held << " after " << y;
            }
    }
    EXPECT_EQ(rows.FinishReading(), "");
    EXPECT_TRUE(rows.ReadWell());
}

// A decoder that fails without saying why still gives the reader a reason.
constexpr const char* kNoReason = "";
constexpr const char* kGeneralReason = "the image data is damaged";

TYPED_TEST(RowsFromADecoder, DamageIsToldAtTheRowWhereItIsFound)
{
    const struct {
        const char* reason;
        const char* told;
    } cases[] = {{"cut short", "cut short"}, {kNoReason, kGeneralReason}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        TypeParam rows(std::make_unique<MemoryByteInput>(nullptr, 0),
                       std::make_unique<CountingDecoder>(300, 150, false, c.reason));
        const unsigned char *rgb, *alpha;
        rows.Row(149, rgb, alpha);
        EXPECT_TRUE(RowIs(rgb, alpha, 149));
        try {
            rows.Row(150, rgb, alpha);
            ADD_FAILURE() << "row 150 was never decoded";
        } catch (const PictureReadError& e) {
            EXPECT_STREQ(e.what(), c.told);
        }
        EXPECT_EQ(rows.FinishReading(), c.told);
        EXPECT_FALSE(rows.ReadWell());
    }
}

TYPED_TEST(RowsFromADecoder, DamageBeyondTheRowsAskedForIsToldWhenTheReadingIsFinished)
{
    const struct {
        const char* where;
        int failAt;
        bool failAtEnd;
        const char* reason;
        const char* error;
    } cases[] = {
        {"after the last row", -1, true, "bad end", "bad end"},
        {"in a row no one asked for", 90, false, "cut short", "cut short"},
        {"after the last row, without a reason", -1, true, kNoReason, kGeneralReason},
        {"in a row no one asked for, without a reason", 90, false, kNoReason, kGeneralReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TypeParam rows(std::make_unique<MemoryByteInput>(nullptr, 0),
                       std::make_unique<CountingDecoder>(100, c.failAt, c.failAtEnd, c.reason));
        const unsigned char *rgb, *alpha;
        rows.Row(40, rgb, alpha);  // a caller that needs only some of the rows
        EXPECT_TRUE(RowIs(rgb, alpha, 40));
        EXPECT_EQ(rows.FinishReading(), c.error);
        EXPECT_FALSE(rows.ReadWell());
    }
}

TEST(StreamedRows, ACallerThatStopsEarlyDoesNotWaitForTheRest)
{
    // The thread waits on a full ring when the rows go: it stops there
    // rather than decoding the rest (or keeping the caller waiting).
    int decoded = 0;
    auto rows = std::make_unique<StreamedRows>(std::make_unique<MemoryByteInput>(nullptr, 0),
                                               std::make_unique<CountingDecoder>(100000, -1, false, "cut short", &decoded));
    const unsigned char *rgb, *alpha;
    rows->Row(2, rgb, alpha);
    rows.reset();
    EXPECT_GE(decoded, 3);
    EXPECT_LT(decoded, 1000);
}

}  // namespace
