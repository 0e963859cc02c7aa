// Whole runs on small pictures, with a scripted host standing in for the window.
#include <gtest/gtest.h>

#include "conversion_run.h"
#include "picture_rows.h"
#include "test_images.h"

namespace {

// Checks the text, totals and host calls that a conversion run yields for pictures made in memory.
// Each test builds a picture, a ScriptedHost and a ConversionSettings and hands them to Convert,
// which does the run and returns the finished text. The host records geometry, progress, previews
// and split errors, and its onYield hook lets a test change the settings in the middle of a run.
// The expected numbers rest on windows 20 pixels wide, placed every 6 pixels across and every 20
// down.
const std::u32string kBr = U"<br/>";
const char32_t kOverline = 0x033F;

RunOptions Plain(bool border = false) { return RunOptions{{border, false}, 180, 180}; }

// The host and settings come in by reference so that a test can read totals and recorded calls
// afterwards, and so that an onYield hook can write to the very settings the run is using.
std::u32string Convert(const Picture& picture, const RunOptions& options, ScriptedHost& host, ConversionSettings& s)
{
    WholePictureRows rows(picture);
    RunConversion(rows, options, s, host);
    return s.text;
}

// Counts matches that do not overlap. `what` must not be empty, since the search moves on by its
// length.
int CountOf(const std::u32string& text, const std::u32string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::u32string::npos; at = text.find(what, at + what.length())) ++n;
    return n;
}

// Root characters of a row: everything but combining marks.
int Roots(const std::u32string& row)
{
    // kOverline lies in the skipped range, so a cell counts once however many marks it carries.
    // The characters of a <br/> would count too, so callers pass rows without it.
    int n = 0;
    for (char32_t c : row)
        if (c < 0x0300 || c > 0x036F) ++n;
    return n;
}

TEST(RunConversion, GridOfOverlappingWindowsWithEmptyCellsAtTheEdges)
{
    ConversionSettings s;
    ScriptedHost host;
    host.speed = false;
    host.block = true;
    const std::u32string text = Convert(FilledPicture(100, 100, 0, 0, 0), Plain(), host, s);
    // Windows start at x = 0, 6, ..., 96, which makes 17, and at y = 0, 20, ..., 80, which makes
    // 5.
    EXPECT_EQ(host.geometry.cellsPerRow, 17);
    EXPECT_EQ(host.geometry.rowCount, 5);
    ASSERT_EQ(CountOf(text, kBr), 5);
    const std::u32string firstRow = text.substr(0, text.find(kBr));
    EXPECT_EQ(Roots(firstRow), 17);
    EXPECT_TRUE(EndsWith(firstRow, kOverline + Text("...")));  // x = 84, 90, 96 stick out
    EXPECT_EQ(host.progress.size(), 85u);
    // 85 cells of 6 x 20 pixels make 10200 units against 10000 pixels, hence more than 100
    // percent.
    EXPECT_EQ(host.progress.back().percent, 102);  // every cell counts a whole block
    EXPECT_EQ(host.previews.size(), 1u);
    EXPECT_EQ(host.previews.back(), text);
}

TEST(RunConversion, BorderWidensBothSidesAndTheBottom)
{
    ConversionSettings s;
    ScriptedHost host;
    Convert(FilledPicture(100, 50, 0, 0, 0), Plain(true), host, s);
    // 100 + 10 + 10 across, but 50 + 10 down, as the top gets no border. The progress range is the
    // widened area, 120 x 60.
    EXPECT_EQ(host.geometry.width, 120);
    EXPECT_EQ(host.geometry.height, 60);
    EXPECT_EQ(host.progress.front().range, 7200);
}

TEST(RunConversion, TopEdgeMarksNeedNineOfTwentyRedPixelsBelow255)
{
    // The two widths sit on either side of the threshold, so a shift by one pixel fails one of
    // them.
    for (int darkTop : {8, 9}) {
        Picture picture = FilledPicture(20, 20, 255, 255, 255);
        // Red below 255 but green at 255: dark for the edge test, no ink for stacking.
        PaintRect(picture, 0, 0, darkTop, 1, 0, 255, 255);
        // If these ten pixels counted as dark, the case with 8 would reach 18 and gain marks.
        PaintRect(picture, 10, 0, 10, 1, 255, 0, 0);  // red 255: background
        ConversionSettings s;
        ScriptedHost host;
        host.speed = false;
        const std::u32string expected = darkTop == 9 ? Text(".") + kOverline + kOverline : Text(".");
        EXPECT_EQ(Convert(picture, Plain(), host, s), expected + kBr) << darkTop;
        EXPECT_EQ(s.markTotal, darkTop == 9 ? 2 : 0);
    }
}

TEST(RunConversion, PixelsThatAreNotFullyOpaqueBecomeWhite)
{
    Picture picture = FilledPicture(40, 40, 0, 0, 0);
    picture.alpha.resize(picture.Pixels());
    // 254 is one short of opaque, so the black under it must vanish just as it does under 0.
    for (int i = 0; i < 40 * 40; ++i) picture.alpha[i] = i % 2 ? 0 : 254;
    ConversionSettings s;
    ScriptedHost host;
    // Both rows are blank: the first keeps a single fill character, the second is trimmed to
    // nothing.
    EXPECT_EQ(Convert(picture, Plain(), host, s), U"." + kBr + kBr);
    EXPECT_EQ(s.charTotal, 1);
}

TEST(RunConversion, SpeedModeReusesOneSolidTextAndCountsItsMarks)
{
    ConversionSettings s;
    ScriptedHost host;
    const std::u32string text = Convert(FilledPicture(60, 60, 0, 0, 0), Plain(), host, s);
    // 7 windows per row lie inside, 3 stick out and are trimmed; 3 rows.
    const std::u32string firstRow = text.substr(0, text.find(kBr));
    ASSERT_EQ(firstRow.length() % 7, 0u);
    const std::u32string solid = firstRow.substr(0, firstRow.length() / 7);
    EXPECT_EQ(solid.length(), 29u);  // fill, 26 marks, 2 overlines
    EXPECT_TRUE(EndsWith(solid, std::u32string{kOverline, kOverline}));
    EXPECT_EQ(text, firstRow + kBr + firstRow + kBr + firstRow + kBr);
    // 7 cells in each of 3 rows, with 28 marks each; the trimmed cells add to neither total.
    EXPECT_EQ(s.markTotal, 21 * 28);
    EXPECT_EQ(s.charTotal, 21 * 29);
}

TEST(RunConversion, CancelKeepsTheCellsSoFarWithoutTerminatorOrBoxes)
{
    ConversionSettings s;
    ScriptedHost host;
    host.speed = false;
    host.split = true;
    // Far above any row's length, so that Cancel, not a split error, ends the run.
    host.splitSize = 100000;
    host.onYield = [&](int n) {
        if (n == 5) s.stopRequested = true;
    };
    const std::u32string text = Convert(FilledPicture(100, 100, 0, 0, 0), Plain(), host, s);
    EXPECT_EQ(host.progress.size(), 5u);
    EXPECT_EQ(CountOf(text, kBr), 0);
    EXPECT_EQ(CountOf(text, U"Profile"), 0);
    // 4 whole cells of 29, then the root, 9 first-pass marks and 2 overlines: 128 in all.
    EXPECT_EQ(Roots(text), 5);
    // The cell during whose yield Cancel came keeps only its first pass.
    EXPECT_EQ(text.length(), 4 * 29u + 1 + 9 + 2);
    EXPECT_EQ(host.previews.back(), text);
}

TEST(RunConversion, SplitErrorStopsAfterTheOffendingRow)
{
    ConversionSettings s;
    ScriptedHost host;
    host.split = true;
    host.splitSize = 50;
    const std::u32string text = Convert(FilledPicture(100, 100, 0, 0, 0), Plain(), host, s);
    // The first row: 14 solid cells of 29 characters each (the root, the 9
    // stamps with more than 20 tested pixels, those 9 again and the 8 of them
    // among the first 20 records in the second pass, two overlines); the 3
    // cells that stick out are trimmed.
    EXPECT_EQ(text.length(), 406u);
    ASSERT_EQ(host.splitErrors.size(), 1u);
    EXPECT_EQ(host.splitErrors[0],
              "While trying to split this Murgle-Image every 50 chars\n"
              "an error occured. The current line is 406 long.\n"
              "This is above the maximum set by the user.\n"
              "Please adapt your setting to save 356 chars by setting\n"
              "width/height or number of Murgles.\n"
              "Conversion will be aborted.");
    EXPECT_EQ(CountOf(text, kBr), 0);
    // Nothing in this test sets the flag; the run raises it itself after the split error.
    EXPECT_TRUE(s.stopRequested);
}

TEST(RunConversion, SplitGroupsRowsIntoNumberedBoxes)
{
    ConversionSettings s;
    ScriptedHost host;
    host.split = true;
    // One row of 406 fits, but two would need at least 812, so each row gets its own box.
    host.splitSize = 500;
    const std::u32string text = Convert(FilledPicture(100, 100, 0, 0, 0), Plain(), host, s);
    EXPECT_TRUE(host.splitErrors.empty());
    EXPECT_TRUE(StartsWith(text, U"Profile InputBox 1:<br/>"));
    EXPECT_EQ(CountOf(text, U"Profile InputBox "), 5);  // each row is 406 long
}

TEST(RunConversion, BlockModeKeepsEveryCellOfEveryRow)
{
    for (bool block : {false, true}) {
        ConversionSettings s;
        ScriptedHost host;
        host.block = block;
        const std::u32string text = Convert(DrawnPicture(90, 70, 3), Plain(true), host, s);
        // Cutting at '<' leaves "br/>" at the head of every later piece, which is stripped below.
        // The last piece only follows the final terminator, so the loop leaves it out.
        const std::vector<std::u32string> rows = Split(text, U'<');
        int shortest = 1 << 30, longest = 0;
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            const std::u32string row = StartsWith(rows[i], U"br/>") ? rows[i].substr(4) : rows[i];
            shortest = std::min(shortest, Roots(row));
            longest = std::max(longest, Roots(row));
        }
        if (block) {
            // With the border the picture is 110 wide, so windows start at 0, 6, ..., 108.
            EXPECT_EQ(shortest, 19);
            EXPECT_EQ(longest, 19);
        } else {
            EXPECT_LT(shortest, 19);
        }
    }
}

TEST(RunConversion, OptionsChangedDuringTheRunApplyAtTheirNextUse)
{
    ConversionSettings s;
    ScriptedHost host;
    host.onYield = [&](int n) {
        // 20 = 17 + 3, the third cell of the second row; the two cells before it keep their ".".
        if (n == 20) s.fillChar = '-';
    };
    const std::u32string text = Convert(FilledPicture(100, 60, 255, 255, 255), Plain(), host, s);
    // 17 cells a row: the first row keeps one "." after trimming; the fill
    // changes in the second row, whose trailing "." cells are then no fill.
    EXPECT_EQ(text, U"." + kBr + U".." + kBr + kBr);
}

TEST(RunConversion, WatchModeGivesTheSameTextAsTheFastPath)
{
    const Picture picture = DrawnPicture(50, 40, 9);
    ConversionSettings fast, watch;
    watch.watchGrow = true;
    ScriptedHost fastHost, watchHost;
    // Speed mode is off for both, so watchGrow is the only setting that differs between the runs.
    fastHost.speed = watchHost.speed = false;
    EXPECT_EQ(Convert(picture, Plain(true), watchHost, watch), Convert(picture, Plain(true), fastHost, fast));
    EXPECT_EQ(watch.markTotal, fast.markTotal);
    EXPECT_GT(watchHost.previews.size(), fastHost.previews.size());
    EXPECT_GT(watchHost.yields, fastHost.yields * 100);
}

TEST(RunConversion, PreviewAfterEveryCellWhenAsked)
{
    ConversionSettings s;
    ScriptedHost host;
    host.previewEachCell = true;
    Convert(FilledPicture(30, 20, 0, 0, 0), Plain(), host, s);
    // One preview for each cell, and the one at the end of the run.
    EXPECT_EQ(host.previews.size(), host.progress.size() + 1);
}

TEST(RunConversion, TinyPicturesGiveOneFillCharacter)
{
    for (bool border : {false, true}) {
        ConversionSettings s;
        ScriptedHost host;
        // One window without the border, four across with it; either way the blank row shrinks to
        // one fill character.
        EXPECT_EQ(Convert(FilledPicture(1, 1, 0, 0, 0), Plain(border), host, s), U"." + kBr) << border;
    }
}

TEST(RunConversion, PercentageOfAPictureAbove21MegapixelsDoesNotOverflow)
{
    ConversionSettings s;
    ScriptedHost host;
    // 22,000,000 pixels times 100 is 2,200,000,000, more than a signed 32-bit integer holds.
    Convert(FilledPicture(5000, 4400, 255, 255, 255), Plain(), host, s);
    ASSERT_FALSE(host.progress.empty());
    // 834 x 220 cells make 183480; the middle one brings the units to 91741 x 120 = 11,008,920,
    // just over half.
    EXPECT_EQ(host.progress[host.progress.size() / 2].percent, 50);
    EXPECT_EQ(host.progress.back().percent, 100);
}

}  // namespace
