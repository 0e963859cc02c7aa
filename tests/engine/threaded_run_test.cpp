// Cell rows converted on several threads give the text one thread gives:
// the same bytes, totals, split error and stop, whatever the options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>

#include <wx/image.h>

#include "conversion_run.h"
#include "picture_image.h"
#include "line_output.h"
#include "parallel_bands.h"
#include "picture_rows.h"
#include "test_images.h"

namespace {

struct Outcome {
    std::u32string text;  // the settings' text, or the rows taken and what was left
    double marks, chars;
    std::vector<std::string> splitErrors;
    std::vector<RunProgress> progress;
    bool stopped;
};

Outcome Convert(const Picture& picture, const RunOptions& options, ScriptedHost host, ConversionSettings s = {})
{
    WholePictureRows rows(picture);
    RunConversion(rows, options, s, host);
    return {host.taken + s.text, s.markTotal, s.charTotal, host.splitErrors, host.progress, s.stopRequested};
}

void ExpectSame(const Outcome& one, const Outcome& many, const std::string& what)
{
    EXPECT_EQ(many.text, one.text) << what;
    EXPECT_EQ(many.marks, one.marks) << what;
    EXPECT_EQ(many.chars, one.chars) << what;
    EXPECT_EQ(many.splitErrors, one.splitErrors) << what;
    EXPECT_EQ(many.stopped, one.stopped) << what;
}

// Read by the toolkit's reader, as the window reads it.
Picture Fixture(const char* name)
{
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString(MURGLE_FIXTURE_DIR) + "/" + name)) << name;
    return PictureFromImage(image);
}

TEST(ThreadedRun, SameTextAsOneThreadForEveryOption)
{
    Picture holed = DrawnPicture(333, 207, 5);
    holed.alpha.assign(holed.Pixels(), 255);
    for (int i = 0; i < 333 * 207; i += 7) holed.alpha[i] = 0;
    const struct {
        const char* name;
        Picture picture;
    } pictures[] = {
        {"photo.png", Fixture("photo.png")},
        {"thin-lines.png", Fixture("thin-lines.png")},
        {"alpha.png", Fixture("alpha.png")},
        {"drawn 641x389", DrawnPicture(641, 389, 2)},
        {"holed 333x207", holed},
        {"black 130x45", FilledPicture(130, 45, 0, 0, 0)},
        {"white 90x400", FilledPicture(90, 400, 255, 255, 255)},
    };
    // How the text is taken: kept whole, its rows handed on, or its rows
    // handed on as UTF-8 (trimmed and encoded with their band).
    enum Taken { kWhole, kRows, kUtf8Rows };
    struct Case {
        const char* name;
        RunOptions options;
        bool speed, block;
        Taken taken;
        char32_t fill;
        int tint;
    };
    const Case cases[] = {
        {"defaults", {{true, false}, 180, 180}, true, false, kWhole, '.', 20},
        {"rows taken", {{true, false}, 180, 180}, true, false, kRows, '.', 20},
        {"rows taken as UTF-8", {{true, false}, 180, 180}, true, false, kUtf8Rows, '.', 20},
        {"no speed, no border", {{false, false}, 180, 180}, false, false, kRows, '.', 20},
        {"no speed, no border, UTF-8", {{false, false}, 180, 180}, false, false, kUtf8Rows, '.', 20},
        {"block, nbsp", {{true, false}, 180, 180}, true, true, kWhole, 0xA0, 20},
        {"block, nbsp, UTF-8", {{true, false}, 180, 180}, true, true, kUtf8Rows, 0xA0, 20},
        {"blur, coarse grid", {{true, true}, 90, 97}, true, false, kRows, '-', 20},
        {"blur, coarse grid, UTF-8", {{true, true}, 90, 97}, true, false, kUtf8Rows, '-', 20},
        {"tint 35, odd steps", {{true, false}, 133, 151}, true, false, kWhole, ',', 55 - 35},
        // A fill character that a row's trim would take off the terminator before it.
        {"fill '>', UTF-8", {{true, false}, 180, 180}, true, false, kUtf8Rows, '>', 20},
        {"fill '>', no speed, UTF-8", {{false, false}, 180, 180}, false, false, kUtf8Rows, '>', 20},
    };
    for (const auto& p : pictures) {
            for (const Case& c : cases) {
                ScriptedHost host;
                host.speed = c.speed;
                host.block = c.block;
                host.takesRows = c.taken != kWhole;
                host.takesUtf8 = c.taken == kUtf8Rows;
                ConversionSettings s;
                s.fillChar = c.fill;
                s.tintThreshold = c.tint;
                const Outcome one = Convert(p.picture, c.options, host, s);
                for (int workers : {2, 3}) {
                    host.workers = workers;
                    ExpectSame(one, Convert(p.picture, c.options, host, s),
                               std::string(p.name) + ", " + c.name + ", " + std::to_string(workers) + " threads");
                }
            }
    }
}

TEST(ThreadedRun, ProgressOnceARowAsAtTheRowsLastCell)
{
    ScriptedHost host;
    const Picture picture = DrawnPicture(200, 130, 4);
    const Outcome one = Convert(picture, RunOptions{}, host);
    host.workers = 2;
    const Outcome many = Convert(picture, RunOptions{}, host);
    const std::size_t cellsPerRow = one.progress.size() / many.progress.size();
    ASSERT_EQ(many.progress.size() * cellsPerRow, one.progress.size());
    for (std::size_t row = 0; row < many.progress.size(); ++row) {
        const RunProgress& a = one.progress[(row + 1) * cellsPerRow - 1];
        const RunProgress& b = many.progress[row];
        EXPECT_EQ(b.progressUnits, a.progressUnits) << row;
        EXPECT_EQ(b.percent, a.percent) << row;
        EXPECT_EQ(b.rowsDone, a.rowsDone) << row;
        EXPECT_EQ(b.markTotal, a.markTotal) << row;
        EXPECT_EQ(b.charTotal, a.charTotal) << row;
    }
}

TEST(ThreadedRun, SplitErrorAtTheSameRowWithTheSameText)
{
    // The longest of the first rows lets them through; a longer row after
    // them stops the run there.
    const Picture picture = DrawnPicture(400, 300, 8);
    ScriptedHost plain;
    const std::vector<std::u32string> rows = Split(Convert(picture, RunOptions{}, plain).text, U'<');
    int longestEarly = 0, longest = 0;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const int length = static_cast<int>(rows[i].length()) - (i ? 4 : 0);  // less "br/>"
        if (i < rows.size() / 3) longestEarly = std::max(longestEarly, length);
        longest = std::max(longest, length);
    }
    ASSERT_LT(longestEarly, longest);
    for (int splitSize : {1, longestEarly, longest}) {
        for (int taken : {0, 1, 2}) {  // whole, rows, rows as UTF-8
            ScriptedHost host;
            host.split = true;
            host.splitSize = splitSize;
            host.takesRows = taken > 0;
            host.takesUtf8 = taken > 1;
            const Outcome one = Convert(picture, RunOptions{}, host);
            host.workers = 2;
            const Outcome many = Convert(picture, RunOptions{}, host);
            ExpectSame(one, many, "split " + std::to_string(splitSize));
            EXPECT_EQ(many.splitErrors.size(), splitSize < longest ? 1u : 0u) << splitSize;
            EXPECT_EQ(many.text.find(kRowTerminator) != std::u32string::npos, splitSize > 1) << splitSize;
        }
    }
}

TEST(ThreadedRun, CancelAfterARowKeepsItWithoutTerminator)
{
    // One thread told to stop at a row's last cell, several at that row's
    // report: the same text, cut at the same place.
    const Picture picture = DrawnPicture(300, 200, 6);
    for (int row : {1, 4, 9}) {
        for (bool utf8 : {false, true}) {
            ScriptedHost host;
            host.takesRows = utf8;
            host.takesUtf8 = utf8;
            ConversionSettings one, many;
            ScriptedHost first = host;
            first.onCellDone = [&](int n) {
                if (n == row * first.geometry.cellsPerRow) one.stopRequested = true;
            };
            WholePictureRows firstRows(picture);
            RunConversion(firstRows, RunOptions{}, one, first);
            ScriptedHost threaded = host;
            threaded.workers = 2;
            threaded.onCellDone = [&](int n) {
                if (n == row) many.stopRequested = true;
            };
            WholePictureRows threadedRows(picture);
            RunConversion(threadedRows, RunOptions{}, many, threaded);
            const std::u32string text = threaded.taken + many.text;
            EXPECT_EQ(text, first.taken + one.text) << row << (utf8 ? " as UTF-8" : "");
            EXPECT_EQ(many.charTotal, one.charTotal) << row;
            EXPECT_EQ(threaded.progress.size(), static_cast<std::size_t>(row));
            int terminators = 0;
            for (std::size_t at = text.find(kRowTerminator); at != std::u32string::npos;
                 at = text.find(kRowTerminator, at + 1))
                ++terminators;
            EXPECT_EQ(terminators, row - 1) << row;
        }
    }
}

// A picture's rows as a decoder gives them: each once, in order.
class ForwardRows : public PictureRows {
public:
    explicit ForwardRows(const Picture& picture) : whole_(picture)
    {
        width_ = whole_.Width();
        height_ = whole_.Height();
    }
    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override
    {
        if (y <= last_) throw std::logic_error("row " + std::to_string(y) + " after row " + std::to_string(last_));
        last_ = y;
        whole_.Row(y, rgb, alpha);
    }

private:
    WholePictureRows whole_;
    int last_ = -1;
};

using OptionChange = std::function<void(ScriptedHost&, ConversionSettings&)>;

// The run of `picture` on `workers` threads where `first` changes the
// options when the run handles events before row `row`'s first cell, and
// `second` three rows later.
Outcome ConvertWithChanges(const Picture& picture, const RunOptions& options, int tint, bool speed, int taken,
                           int workers, int row, const OptionChange& first, const OptionChange& second)
{
    ScriptedHost host;
    host.speed = speed;
    host.takesRows = taken > 0;
    host.takesUtf8 = taken > 1;
    host.workers = workers;
    ConversionSettings s;
    s.tintThreshold = tint;
    // How many rows have reported their last cell, when the last report was one.
    const auto rowsReported = [&host] {
        if (host.progress.empty()) return 0;
        const std::int64_t units = host.progress.back().progressUnits;
        const std::int64_t unitsPerRow =
            static_cast<std::int64_t>(host.geometry.cellStepX) * host.geometry.rowStep * host.geometry.cellsPerRow;
        return units % unitsPerRow == 0 ? static_cast<int>(units / unitsPerRow) : -1;
    };
    bool firstDone = false, secondDone = false;
    host.onYield = [&](int) {
        const int reported = rowsReported();
        if (!firstDone && reported == row) {
            firstDone = true;
            first(host, s);
        } else if (!secondDone && reported == row + 3) {
            secondDone = true;
            second(host, s);
        }
    };
    ForwardRows rows(picture);
    RunConversion(rows, options, s, host);
    EXPECT_TRUE(firstDone && (secondDone || s.stopRequested)) << "not every change was made";
    return {host.taken + s.text, s.markTotal, s.charTotal, host.splitErrors, host.progress, s.stopRequested};
}

// An option changed while the rows are converted ahead takes effect from
// the next row: the text is the one a run on one thread gives when the
// same change comes just before that row's first cell.
TEST(ThreadedRun, AnOptionChangedAtARowEndGivesTheOneThreadText)
{
    // A drawing at the usual tint, blurred too, and sparse dots at tint 0,
    // whose cells speed mode takes as blank while the stacking gives them
    // marks, so that speed mode changes the text too.
    Picture dots = FilledPicture(300, 260, 255, 255, 255);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pixel(0, 300 * 260 - 1);
    for (int i = 0; i < 300 * 260 / 100; ++i) PaintRect(dots, pixel(rng) % 300, pixel(rng) / 300, 1, 1, 0, 0, 0);
    const Picture drawn = DrawnPicture(300, 260, 3);
    const struct {
        const char* what;
        const Picture& picture;
        RunOptions options;
        int tint;
    } pictures[] = {{"drawn", drawn, RunOptions{}, 20},
                    {"drawn, blurred", drawn, RunOptions{{true, true}, 180, 180}, 20},
                    {"dots", dots, RunOptions{}, 0}};

    const OptionChange none = [](ScriptedHost&, ConversionSettings&) {};
    const OptionChange speedOff = [](ScriptedHost& h, ConversionSettings&) { h.speed = false; };
    const OptionChange speedOn = [](ScriptedHost& h, ConversionSettings&) { h.speed = true; };
    const OptionChange blockOn = [](ScriptedHost& h, ConversionSettings&) { h.block = true; };
    // As the settings pane does: the Solid cells' text is made again.
    const OptionChange fillComma = [](ScriptedHost&, ConversionSettings& s) {
        s.fillChar = U',';
        s.solidCellStale = true;
    };
    const OptionChange tint40 = [](ScriptedHost&, ConversionSettings& s) {
        s.tintThreshold = 40;
        s.solidCellStale = true;
    };
    const OptionChange splitOn = [](ScriptedHost& h, ConversionSettings&) {
        h.split = true;
        h.splitSize = 5000;
    };
    // Shorter than the rows: the next row's end stops the run.
    const OptionChange splitTooShort = [](ScriptedHost& h, ConversionSettings&) {
        h.split = true;
        h.splitSize = 600;
    };
    const OptionChange previewOn = [](ScriptedHost& h, ConversionSettings&) { h.previewEachCell = true; };
    const OptionChange previewOff = [](ScriptedHost& h, ConversionSettings&) { h.previewEachCell = false; };
    const OptionChange watchOn = [](ScriptedHost&, ConversionSettings& s) { s.watchGrow = true; };
    const struct {
        const char* what;
        bool speed;
        OptionChange first, second;  // at the row asked for and three rows later
    } cases[] = {
        {"speed off", true, speedOff, none},
        {"speed on", false, speedOn, none},
        {"speed off and on again", true, speedOff, speedOn},
        {"block mode on", true, blockOn, none},
        {"fill character", true, fillComma, none},
        {"tint", true, tint40, none},
        {"split on", true, splitOn, none},
        {"split on, shorter than a row", true, splitTooShort, none},
        {"preview after each cell on and off", true, previewOn, previewOff},
        {"watch mode on", true, watchOn, none},
    };
    for (const auto& p : pictures) {
        for (const auto& c : cases) {
            for (int row : {1, 6, 10}) {       // of 14; the second change at 13 at the latest
                for (int taken : {0, 1, 2}) {  // whole, rows, rows as UTF-8
                    const std::string what = std::string(p.what) + ", " + c.what + " at row " + std::to_string(row) +
                                             ", taken " + std::to_string(taken);
                    SCOPED_TRACE(what);
                    const auto convert = [&](int workers) {
                        return ConvertWithChanges(p.picture, p.options, p.tint, c.speed, taken, workers, row, c.first,
                                                  c.second);
                    };
                    const Outcome one = convert(1);
                    for (int workers : {2, 3}) ExpectSame(one, convert(workers), what + ", " + std::to_string(workers));
                }
            }
        }
    }
}

TEST(ThreadedRun, CancelWhileHandlingEventsStopsAfterThatRow)
{
    const Picture picture = DrawnPicture(300, 260, 3);
    ScriptedHost plain;
    const std::u32string whole = Convert(picture, RunOptions{}, plain).text;
    for (int row : {1, 5, 12}) {
        for (bool utf8 : {false, true}) {
            ScriptedHost host;
            host.workers = 2;
            host.takesRows = utf8;
            host.takesUtf8 = utf8;
            ConversionSettings s;
            host.onYield = [&](int) {
                if (static_cast<int>(host.progress.size()) == row) s.stopRequested = true;
            };
            WholePictureRows rows(picture);
            RunConversion(rows, RunOptions{}, s, host);
            const std::u32string text = host.taken + s.text;
            // The rows before the Cancel, each with its terminator: a beginning of the whole text.
            std::size_t end = 0;
            for (int r = 0; r < row; ++r) end = whole.find(kRowTerminator, end) + kRowTerminator.length();
            EXPECT_EQ(text, whole.substr(0, end)) << row << (utf8 ? " as UTF-8" : "");
            EXPECT_EQ(host.progress.size(), static_cast<std::size_t>(row));
            EXPECT_EQ(host.progress.back().rowsDone, row - 1);
        }
    }
}

TEST(ThreadedRun, DamageFoundPartWayStopsEveryThread)
{
    const Picture picture = DrawnPicture(500, 400, 1);
    for (int badRow : {0, 19, 213, 399}) {
        DamagedRows rows(picture, badRow);
        ConversionSettings s;
        ScriptedHost host;
        host.workers = 3;
        host.takesRows = true;
        EXPECT_THROW(RunConversion(rows, RunOptions{}, s, host), PictureReadError) << badRow;
        // The rows before the damage were ended in order.
        EXPECT_LE(host.progress.size(), static_cast<std::size_t>(badRow / 20 + 1)) << badRow;
    }
}

TEST(ThreadedRun, AFailureOnAHelperIsThrownOnTheCallersThread)
{
    for (int threads : {2, 4}) {
        int ended = 0;
        const LoadBand load = [](int, CellBand&) {};
        const ConvertBand convert = [](int index, const CellBand&, BandText& out) {
            if (index == 7) throw std::runtime_error("band 7");
            out.text = Text(std::to_string(index) + ";");
        };
        const EndBand end = [&](int index, BandText& band) {
            EXPECT_EQ(band.text, Text(std::to_string(index) + ";"));
            EXPECT_EQ(index, ended++);
            return true;
        };
        EXPECT_THROW(RunBands(40, 64, threads, load, convert, end), std::runtime_error);
        EXPECT_LE(ended, 7);
    }
}

TEST(ThreadedRun, BandsEndInOrderAndStopWhenAsked)
{
    for (int threads : {1, 2, 5}) {
        std::vector<int> loaded, ended;
        const LoadBand load = [&](int index, CellBand&) { loaded.push_back(index); };
        const ConvertBand convert = [](int index, const CellBand&, BandText& out) {
            out.text = Text(std::to_string(index));
        };
        const EndBand end = [&](int index, BandText& band) {
            EXPECT_EQ(band.text, Text(std::to_string(index)));
            ended.push_back(index);
            return index < 30;
        };
        std::vector<int> kept;
        const KeepBand keep = [&](int index, CellBand&) { kept.push_back(index); };
        RunBands(100, 64, threads, load, convert, end, keep);
        ASSERT_EQ(ended.size(), 31u) << threads;
        for (int i = 0; i < 31; ++i) EXPECT_EQ(ended[i], i);
        for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], static_cast<int>(i));
        // Every band read after the last one ended is handed on, in order.
        ASSERT_EQ(kept.size(), loaded.size() - 31) << threads;
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], static_cast<int>(31 + i));
        // A few bands are read ahead, not the whole picture.
        EXPECT_LT(loaded.size(), 31u + 2 * threads + 2) << threads;
    }
}

}  // namespace
