// Fitting the column count to a limit: the count found is the largest whose
// finished text fits, checked against runs of the picture made here at that
// count and the next; the user's count is the most tried; a count whose
// picture is too large is not tried.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "conversion_run.h"
#include "fit_columns.h"
#include "picture_rows.h"
#include "prepare_picture.h"
#include "prepared_size.h"
#include "test_images.h"

namespace {

// The run's text for `picture` prepared with `prepare` (kept at its size
// when that asks for nothing), with the options of `run`.
std::u32string TextOf(const Picture& picture, const PreparationOptions& prepare, const FitRun& run)
{
    ScriptedHost host;
    host.speed = run.speed;
    host.block = run.block;
    host.split = run.split;
    host.splitSize = run.splitSize;
    ConversionSettings settings;
    settings.fillChar = run.fillChar;
    settings.tintThreshold = run.tintThreshold;
    if (prepare.IsIdentity()) {
        WholePictureRows rows(picture);
        RunConversion(rows, run.run, settings, host);
    } else {
        WholePictureRows source(picture);
        WholePictureRows rows(PreparePicture(source, prepare, run.run));
        RunConversion(rows, run.run, settings, host);
    }
    return settings.text;
}

PreparationOptions WithColumns(PreparationOptions prepare, int columns, int own)
{
    prepare.columns = columns == own ? 0 : columns;
    return prepare;
}

TEST(FitColumns, TheLargestCountWhoseTextFits)
{
    const Picture picture = DrawnPicture(300, 160, 3);
    struct Case {
        const char* what;
        double share;  // the limit: this share of the code points of the most's text (with its <br/>s)
        int columns;   // the user's count; 0: the picture's own
        ToneMode tone;
        bool block;
    } cases[] = {
        {"a limit every count meets", 2, 0, ToneMode::Colour, false},
        {"the user's count is the most", 2, 20, ToneMode::Colour, false},
        {"a limit between", 0.4, 0, ToneMode::Colour, false},
        {"between, dithered", 0.4, 0, ToneMode::Dither, false},
        {"between, whole rows", 0.4, 0, ToneMode::Colour, true},
        {"below the user's count", 0.5, 30, ToneMode::Threshold, false},
        {"a limit none meets", 0, 0, ToneMode::Colour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FitRun run;
        run.prepare.columns = c.columns;
        run.prepare.tone = c.tone;
        run.block = c.block;
        const int own = RunColumns(picture.width, run.run);
        const int most = c.columns > 0 ? c.columns : own;
        const std::size_t limit =
            static_cast<std::size_t>(c.share * TextOf(picture, WithColumns(run.prepare, most, own), run).size());
        const bool fitsMost = c.share >= 1;
        int asked = 0;
        const ColumnFit fit = FitColumns(picture, run, [&](const std::u32string& text) {
            ++asked;
            return text.size() <= limit;
        });
        EXPECT_EQ(fit.fewest, FewestColumns(run.run));
        EXPECT_FALSE(fit.splitFailed);
        EXPECT_GT(asked, 0);
        if (limit == 0) {
            EXPECT_EQ(fit.columns, 0);
            EXPECT_GT(TextOf(picture, WithColumns(run.prepare, fit.fewest, own), run).size(), limit);
            EXPECT_EQ(fit.prepare.columns, c.columns);  // as given
            continue;
        }
        ASSERT_GE(fit.columns, fit.fewest);
        EXPECT_EQ(fit.columns == most, fitsMost) << fit.columns;
        EXPECT_EQ(fit.prepare.columns, fit.columns == own ? 0 : fit.columns);
        EXPECT_EQ(fit.prepare.tone, c.tone);
        const std::u32string text = TextOf(picture, fit.prepare, run);
        EXPECT_LE(text.size(), limit);
        if (fit.columns < most) {
            EXPECT_GT(TextOf(picture, WithColumns(run.prepare, fit.columns + 1, own), run).size(), limit);
        }
    }
}

TEST(FitColumns, ACountWhosePictureIsTooLargeIsNotTried)
{
    // Scaled to fewer columns than its own, the picture still has more
    // pixels than allowed; kept at its size it is never refused.
    const Picture picture = DrawnPicture(400, 300, 7);
    struct Case {
        std::uint64_t maxPixels;
        bool fits;
    } cases[] = {{0, true}, {400 * 300, true}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxPixels);
        FitRun run;
        run.maxPixels = c.maxPixels;
        const ColumnFit fit = FitColumns(picture, run, [](const std::u32string&) { return true; });
        EXPECT_EQ(fit.columns > 0, c.fits);
        EXPECT_EQ(PreparedWithin(picture.width, picture.height, WithColumns(run.prepare, fit.fewest, -1), run.run,
                                 c.maxPixels),
                  c.fits);
    }
}

TEST(FitColumns, AStoppedFitTriesNoMoreAndSaysSo)
{
    // The stop is set by the fit's own questions here, as another thread
    // would set it between two of them; a fit never stopped is the one made
    // without a stop.
    const Picture picture = DrawnPicture(300, 160, 3);
    FitRun plain;
    const ColumnFit whole = FitColumns(picture, plain, [](const std::u32string& text) { return text.size() <= 900; });
    ASSERT_GT(whole.columns, 0);
    struct Case {
        const char* what;
        int stopAfter;  // questions answered before the stop is set; -1: never
    } cases[] = {{"stopped before it starts", 0}, {"stopped after the first probe", 1},
                 {"stopped after the second", 2}, {"never stopped", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{c.stopAfter == 0};
        FitRun run;
        run.stop = &stop;
        int asked = 0;
        const ColumnFit fit = FitColumns(picture, run, [&](const std::u32string& text) {
            if (++asked == c.stopAfter) stop = true;
            return text.size() <= 900;
        });
        if (c.stopAfter < 0) {
            EXPECT_FALSE(fit.stopped);
            EXPECT_EQ(fit.columns, whole.columns);
            EXPECT_EQ(fit.prepare.columns, whole.prepare.columns);
            continue;
        }
        EXPECT_TRUE(fit.stopped);
        EXPECT_EQ(asked, c.stopAfter);
        EXPECT_EQ(fit.columns, 0);
        EXPECT_EQ(fit.prepare.columns, run.prepare.columns);  // as given
    }
}

}  // namespace
