// Cell mark stacking: the fast bit-mask path must equal the literal walk
// over the stamp texts, and both must give the documented results.
#include <gtest/gtest.h>

#include <cwchar>
#include <random>

#include "cell_stacking.h"
#include "glyph_stamps.h"
#include "test_images.h"

namespace {

// The codes are given as int, so a braced list of plain hexadecimal numbers needs no cast at each
// entry.
std::u32string Marks(std::initializer_list<int> codes)
{
    std::u32string s;
    for (int c : codes) s += static_cast<char32_t>(c);
    return s;
}

// The dark cell's nine qualifying marks at threshold 20, in table order.
const std::u32string kDarkQ22 = Marks({0x0321, 0x0322, 0x0334, 0x035C, 0x035D, 0x0360, 0x0362, 0x0338, 0x0337});
// The third pass walks only the first 20 of the 22 stamps, so U+0337, the last qualifying mark,
// drops out of it.
const std::u32string kDarkQ20 = Marks({0x0321, 0x0322, 0x0334, 0x035C, 0x035D, 0x0360, 0x0362, 0x0338});

// The first count marks in table order: what a pass over that many stamps appends when each of
// them qualifies.
std::u32string AllMarks(std::size_t count)
{
    std::u32string s;
    for (std::size_t i = 0; i < count; ++i) s += GlyphStampTable::Mark(i);
    return s;
}

// Nine dark pixels, columns 7 to 9 and rows 11 to 13. The cases below put this ink right at a
// limit: every mark qualifies at threshold 7 and none at 8.
Picture DotOnlyCell()
{
    Picture cell = FilledPicture(20, 20, 255, 255, 255);
    PaintRect(cell, 7, 11, 3, 3, 0, 0, 0);
    return cell;
}

struct Case {
    const char* name;
    Picture cell;
    int threshold;
    std::u32string expectedMarks;
};

// A full result is three passes over 22, 22 and 20 stamps, joined after the root character. On a
// dark cell U+0338 alone holds out to threshold 36, once per pass, and at 37 only the root is
// left.
TEST(StackCellMarks, DocumentedCells)
{
    Picture black = FilledPicture(20, 20, 0, 0, 0);
    Picture inkInEdges = FilledPicture(20, 20, 255, 255, 255);
    PaintRect(inkInEdges, 0, 0, 20, 1, 0, 0, 0);  // row 0
    PaintRect(inkInEdges, 0, 0, 1, 20, 0, 0, 0);  // column 0
    const std::vector<Case> cases = {
        {"white cell", FilledPicture(20, 20, 255, 255, 255), 0, U""},
        {"dark cell, threshold 20", black, 20, kDarkQ22 + kDarkQ22 + kDarkQ20},
        {"dark cell, threshold 0", black, 0, AllMarks(22) + AllMarks(22) + AllMarks(20)},
        {"dark cell, threshold 7", black, 7, AllMarks(22) + AllMarks(22) + AllMarks(20)},
        {"dark cell, threshold 36", black, 36, Marks({0x0338, 0x0338, 0x0338})},
        {"dark cell, threshold 37", black, 37, U""},
        {"root dot only, threshold 7", DotOnlyCell(), 7, AllMarks(22) + AllMarks(22) + AllMarks(20)},
        {"root dot only, threshold 8", DotOnlyCell(), 8, U""},
        {"pure red is background", FilledPicture(20, 20, 255, 0, 0), 0, U""},
        {"pure green is background", FilledPicture(20, 20, 0, 255, 0), 0, U""},
        {"pure blue is background", FilledPicture(20, 20, 0, 0, 255), 0, U""},
        {"254 grey is ink", FilledPicture(20, 20, 254, 254, 254), 36, Marks({0x0338, 0x0338, 0x0338})},
        {"ink in column 0 and row 0 is never read", inkInEdges, 0, U""},
        {"empty picture", Picture(), 0, U""},
        {"cell of no pixels", Picture(0, 0), 0, U""},
    };
    for (const Case& c : cases) {
        for (bool literal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (literal ? " (literal)" : " (fast)"));
            ConversionSettings s;
            s.tintThreshold = c.threshold;
            // Starting from 5 shows that a call adds its marks to the total and does not overwrite
            // it.
            s.markTotal = 5;
            const std::u32string text = literal ? StackCellMarksLiteral(c.cell, s) : StackCellMarks(c.cell, s);
            EXPECT_EQ(text, std::u32string(U".") + c.expectedMarks);
            EXPECT_EQ(s.markTotal, 5 + static_cast<double>(c.expectedMarks.length()));
        }
    }
}

TEST(StackCellMarks, StopAfterFirstPassKeepsOnlyItAndFillCharIsTakenFromSettings)
{
    for (bool literal : {false, true}) {
        ConversionSettings s;
        s.stopRequested = true;  // set before the call: pass 1 still runs
        s.fillChar = U'\u00A0';
        const Picture black = FilledPicture(20, 20, 0, 0, 0);
        const std::u32string text = literal ? StackCellMarksLiteral(black, s) : StackCellMarks(black, s);
        EXPECT_EQ(text, std::u32string(1, U'\u00A0') + kDarkQ22);
        // The root is not counted: the text has 10 characters, 9 of them marks. A full run would
        // have given 9 + 9 + 8 = 26.
        EXPECT_EQ(s.markTotal, 9);
    }
}

// The fast path reads a bit mask; the literal path parses the stamp texts
// for every walk. They must agree on every cell, size and threshold.
TEST(StackCellMarks, FastPathEqualsLiteralWalkOnRandomCells)
{
    // A fixed seed makes the same cells on each run with the same library, so the cell number in a
    // failure can be found again.
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> size(0, 24);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int i = 0; i < 600; ++i) {
        // Two cells in three have the regular 20 by 20 size. The others take each side from 0 to
        // 24, which brings in empty cells and ones smaller or larger than the stamps expect.
        const bool full = i % 3 != 0;
        const int width = full ? 20 : size(rng), height = full ? 20 : size(rng);
        const Picture cell = RandomCell(rng, width, height, share(rng));
        // Runs past both ends of the documented cases, where 0 is the lowest threshold and 37
        // already leaves a black cell without marks.
        for (int threshold = -1; threshold <= 38; ++threshold) {
            // Each path needs its own settings, because both add to markTotal and a shared object
            // would mix the two counts.
            ConversionSettings fast, literal;
            fast.tintThreshold = literal.tintThreshold = threshold;
            fast.stopRequested = literal.stopRequested = (i % 7 == 0);
            const std::u32string a = StackCellMarks(cell, fast);
            const std::u32string b = StackCellMarksLiteral(cell, literal);
            ASSERT_EQ(a, b) << "cell " << i << " (" << width << "x" << height << ") threshold " << threshold;
            ASSERT_EQ(fast.markTotal, literal.markTotal);
        }
    }
}

// In watch mode the walk lets the window work after every character and
// shows the text after every mark it appends.
TEST(StackCellMarks, WatchModeYieldsPerCharacterAndPreviewsPerMark)
{
    ConversionSettings s;
    s.watchGrow = true;
    s.text = U"<br/>";
    ScriptedHost host;
    const std::u32string text = StackCellMarks(FilledPicture(20, 20, 0, 0, 0), s, &host);
    EXPECT_EQ(text, std::u32string(U".") + kDarkQ22 + kDarkQ22 + kDarkQ20);
    std::size_t characters = 0;
    // The stamps in the order the three passes visit them. Each visit yields once for every
    // character of the record but three, whether or not its mark qualifies, so the expected sum
    // runs over all 64 visits.
    std::vector<std::size_t> walks;
    for (std::size_t i = 0; i < 22; ++i) walks.push_back(i);
    for (std::size_t i = 0; i < 22; ++i) walks.push_back(i);
    for (std::size_t i = 0; i < 20; ++i) walks.push_back(i);
    for (std::size_t i : walks) characters += std::wcslen(GlyphStampTable::Record(i)) - 3;
    EXPECT_EQ(host.yields, static_cast<int>(characters));
    // One preview for each mark appended: 9 + 9 + 8. The text already in the settings stands
    // before the cell's own in each preview checked here, and the first one already includes the
    // first mark.
    ASSERT_EQ(host.previews.size(), 26u);
    EXPECT_EQ(host.previews.front(), std::u32string(U"<br/>.") + U'\u0321');
    EXPECT_EQ(host.previews.back(), U"<br/>" + text);

    // Switching watch mode off mid-cell stops the yields at once.
    ConversionSettings t;
    t.watchGrow = true;
    ScriptedHost stopper;
    // The callback changes the settings while the walk is using them, so the walk has to look at
    // watchGrow again as it goes. It yields 10 times and no more, yet the finished text is the
    // same as with watching on throughout.
    stopper.onYield = [&](int n) {
        if (n == 10) t.watchGrow = false;
    };
    EXPECT_EQ(StackCellMarks(FilledPicture(20, 20, 0, 0, 0), t, &stopper), text);
    EXPECT_EQ(stopper.yields, 10);
}

}  // namespace
