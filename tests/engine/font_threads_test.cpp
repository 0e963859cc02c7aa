// The run with a font on several threads gives what one thread gives: the
// same text, totals, calls to the host cell by cell, split error and stop.
// The stand-in font's choice hangs on every bit of the tones it is given,
// so a carried tone summed in another order, or read before the line
// above has added to it, shows in the text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "conversion_run.h"
#include "line_output.h"
#include "picture_rows.h"
#include "test_images.h"

namespace {

class FussyFont : public SixSampleFont {
public:
    FussyFont() : SixSampleFont("Fussy") {}
    int ChooseMarks(const float* target, char16_t* marks, float& reached) const override
    {
        // FNV-1a over the tones' bits.
        std::uint32_t h = 2166136261u;
        float mean = 0;
        for (int s = 0; s < 6; ++s) {
            std::uint32_t bits;
            std::memcpy(&bits, &target[s], sizeof bits);
            for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xFF)) * 16777619u;
            mean += target[s] / 6;
        }
        const int count = static_cast<int>(h % (kMaxClusterMarks + 1));
        for (int k = 0; k < count; ++k) marks[k] = static_cast<char16_t>(0x0300 + (h >> (4 + 5 * k)) % 0x70);
        // Near the tone asked for, so that what is carried stays small and
        // every cell's tones differ in their last bits.
        reached = mean + static_cast<float>(static_cast<int>((h >> 8) % 201) - 100) / 1000;
        return count;
    }
};

// As FussyFont, failing at its `failAt`th choice.
class FailingFont : public FussyFont {
public:
    explicit FailingFont(int failAt) : failAt_(failAt) {}
    int ChooseMarks(const float* target, char16_t* marks, float& reached) const override
    {
        if (++calls_ == failAt_) throw std::runtime_error("choice " + std::to_string(failAt_));
        return FussyFont::ChooseMarks(target, marks, reached);
    }

private:
    int failAt_;
    mutable std::atomic<int> calls_{0};
};

struct Outcome {
    std::u32string text;  // the rows taken and what the settings' text holds
    double marks, chars;
    ScriptedHost host;
    bool stopped;
};

Outcome Convert(const Picture& picture, const FontCells& font, ScriptedHost host, int threads, int stopAt = 0)
{
    RunOptions options{{false, false}, 180, 180};
    options.font = &font;
    ConversionSettings s;
    host.workers = threads;
    host.onCellDone = [&](int n) {
        if (n == stopAt) s.stopRequested = true;
    };
    WholePictureRows rows(picture);
    RunConversion(rows, options, s, host);
    host.onCellDone = nullptr;
    return {host.taken + s.text, s.markTotal, s.charTotal, host, s.stopRequested};
}

void ExpectSame(const Outcome& one, const Outcome& many, const std::string& what)
{
    EXPECT_EQ(many.text, one.text) << what;
    EXPECT_EQ(many.marks, one.marks) << what;
    EXPECT_EQ(many.chars, one.chars) << what;
    EXPECT_EQ(many.stopped, one.stopped) << what;
    EXPECT_EQ(many.host.splitErrors, one.host.splitErrors) << what;
    EXPECT_EQ(many.host.previews, one.host.previews) << what;
    EXPECT_EQ(many.host.yields, one.host.yields) << what;
    // Every cell is reported, in order, with the totals as they stood.
    ASSERT_EQ(many.host.progress.size(), one.host.progress.size()) << what;
    for (std::size_t i = 0; i < one.host.progress.size(); ++i) {
        const RunProgress &a = one.host.progress[i], &b = many.host.progress[i];
        EXPECT_TRUE(a.progressUnits == b.progressUnits && a.range == b.range && a.percent == b.percent &&
                    a.rowsDone == b.rowsDone && a.rowCount == b.rowCount && a.markTotal == b.markTotal &&
                    a.charTotal == b.charTotal)
            << what << ", cell " << i;
    }
}

struct NamedPicture {
    const char* name;
    Picture picture;
};

std::vector<NamedPicture> Pictures()
{
    Picture lines = FilledPicture(120, 90, 255, 255, 255);
    for (int x = 3; x < 120; x += 11) PaintRect(lines, x, 0, 1, 90, 0, 0, 0);
    PaintRect(lines, 0, 44, 120, 1, 30, 30, 30);
    return {
        {"drawn 97x61", DrawnPicture(97, 61, 3)},
        {"drawn 240x150", DrawnPicture(240, 150, 9)},
        {"white 64x48", FilledPicture(64, 48, 255, 255, 255)},
        {"thin lines", lines},
        {"black 40x30", FilledPicture(40, 30, 0, 0, 0)},
        // Rows of one, two and three cells: the line above ends before the
        // cells a line waits for.
        {"one cell a row", DrawnPicture(2, 40, 4)},
        {"two cells a row", DrawnPicture(3, 40, 5)},
        {"three cells a row", DrawnPicture(6, 40, 6)},
        {"two rows", DrawnPicture(50, 4, 7)},
    };
}

TEST(FontThreads, SameTextAndCallsAsOneThread)
{
    static const FussyFont font;
    struct Case {
        const char* name;
        bool block, takesRows, split;
        int splitSize;
    };
    const Case cases[] = {
        {"whole text", false, false, false, 0},
        {"block", true, false, false, 0},
        {"rows taken", false, true, false, 0},
        {"block, rows taken", true, true, false, 0},
        // Long enough for the first rows only: the run stops at a later one.
        {"split", false, false, true, 150},
        {"split, rows taken", true, true, true, 150},
    };
    for (const NamedPicture& p : Pictures()) {
        for (const Case& c : cases) {
            ScriptedHost host;
            host.block = c.block;
            host.takesRows = c.takesRows;
            host.split = c.split;
            host.splitSize = c.splitSize;
            const Outcome one = Convert(p.picture, font, host, 1);
            for (int threads : {2, 3, 4})
                ExpectSame(one, Convert(p.picture, font, host, threads),
                           std::string(p.name) + ", " + c.name + ", " + std::to_string(threads) + " threads");
        }
    }
}

TEST(FontThreads, TheFussyFontTellsCarriedTonesApart)
{
    // The comparison above means something only if a tone a bit off, even
    // in a white field, changes the text from there on: one pixel of the
    // top left cell a shade darker changes the last row.
    static const FussyFont font;
    Picture picture = FilledPicture(64, 48, 255, 255, 255);
    const std::vector<std::u32string> plain = Split(Convert(picture, font, ScriptedHost(), 1).text, U'<');
    picture.rgb[0] = picture.rgb[1] = picture.rgb[2] = 254;
    const std::vector<std::u32string> shaded = Split(Convert(picture, font, ScriptedHost(), 1).text, U'<');
    ASSERT_EQ(plain.size(), shaded.size());
    EXPECT_NE(plain[plain.size() - 2], shaded[shaded.size() - 2]);
}

TEST(FontThreads, AStopTakesEffectAtTheSameCell)
{
    static const FussyFont font;
    const Picture picture = DrawnPicture(97, 61, 3);
    const int cellsPerRow = 49, rows = 21;
    for (int stopAt : {1, 2, 48, 49, 50, 200, cellsPerRow * rows - 1, cellsPerRow * rows}) {
        for (const char* taken : {"whole text", "rows taken", "preview each cell"}) {
            ScriptedHost host;
            host.takesRows = taken[0] == 'r';
            host.previewEachCell = taken[0] == 'p';
            const Outcome one = Convert(picture, font, host, 1, stopAt);
            ASSERT_EQ(one.host.geometry.cellsPerRow, cellsPerRow);
            ASSERT_EQ(one.host.geometry.rowCount, rows);
            EXPECT_EQ(one.host.progress.size(), static_cast<std::size_t>(stopAt));
            for (int threads : {2, 3})
                ExpectSame(one, Convert(picture, font, host, threads, stopAt),
                           "stop at " + std::to_string(stopAt) + ", " + taken + ", " + std::to_string(threads) +
                               " threads");
        }
    }
}

TEST(FontThreads, AFailedChoiceIsThrownOnTheRunsThread)
{
    const Picture picture = DrawnPicture(97, 61, 3);
    for (int failAt : {1, 30, 500, 49 * 21}) {
        for (int threads : {1, 2, 3}) {
            const FailingFont font(failAt);
            EXPECT_THROW(Convert(picture, font, ScriptedHost(), threads), std::runtime_error)
                << failAt << ", " << threads << " threads";
        }
    }
}

TEST(FontThreads, DamageFoundPartWayStopsEveryThread)
{
    static const FussyFont font;
    const Picture picture = DrawnPicture(97, 61, 3);
    RunOptions options{{false, false}, 180, 180};
    options.font = &font;
    for (int badRow : {0, 4, 30, 60}) {
        for (int threads : {1, 2, 3}) {
            DamagedRows rows(picture, badRow);
            ConversionSettings s;
            ScriptedHost host;
            host.workers = threads;
            host.takesRows = true;
            EXPECT_THROW(RunConversion(rows, options, s, host), PictureReadError) << badRow;
            // Only rows read whole were converted.
            EXPECT_LE(host.progress.size(), static_cast<std::size_t>(badRow / 3 * 49)) << badRow;
        }
    }
}

}  // namespace
