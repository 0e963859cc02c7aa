// Cell mark stacking: the fast bit-mask path must equal the literal walk
// over the stamp texts, and both must give the documented results.
#include <gtest/gtest.h>

#include <random>

#include "cell_stacking.h"
#include "glyph_stamps.h"
#include "test_images.h"

namespace {

wxString Marks(std::initializer_list<int> codes)
{
    wxString s;
    for (int c : codes) s += wxChar(c);
    return s;
}

// The dark cell's nine qualifying marks at threshold 20, in table order.
const wxString kDarkQ22 = Marks({0x0321, 0x0322, 0x0334, 0x035C, 0x035D, 0x0360, 0x0362, 0x0338, 0x0337});
const wxString kDarkQ20 = Marks({0x0321, 0x0322, 0x0334, 0x035C, 0x035D, 0x0360, 0x0362, 0x0338});

wxString AllMarks(std::size_t count)
{
    wxString s;
    for (std::size_t i = 0; i < count; ++i) s += GlyphStampTable::Mark(i);
    return s;
}

wxImage DotOnlyCell()
{
    wxImage cell = FilledImage(20, 20, 255, 255, 255);
    cell.SetRGB(wxRect(7, 11, 3, 3), 0, 0, 0);
    return cell;
}

struct Case {
    const char* name;
    wxImage cell;
    int threshold;
    wxString expectedMarks;
};

TEST(StackCellMarks, DocumentedCells)
{
    wxImage black = FilledImage(20, 20, 0, 0, 0);
    wxImage inkInEdges = FilledImage(20, 20, 255, 255, 255);
    inkInEdges.SetRGB(wxRect(0, 0, 20, 1), 0, 0, 0);  // row 0
    inkInEdges.SetRGB(wxRect(0, 0, 1, 20), 0, 0, 0);  // column 0
    const std::vector<Case> cases = {
        {"white cell", FilledImage(20, 20, 255, 255, 255), 0, ""},
        {"dark cell, threshold 20", black, 20, kDarkQ22 + kDarkQ22 + kDarkQ20},
        {"dark cell, threshold 0", black, 0, AllMarks(22) + AllMarks(22) + AllMarks(20)},
        {"dark cell, threshold 7", black, 7, AllMarks(22) + AllMarks(22) + AllMarks(20)},
        {"dark cell, threshold 36", black, 36, Marks({0x0338, 0x0338, 0x0338})},
        {"dark cell, threshold 37", black, 37, ""},
        {"root dot only, threshold 7", DotOnlyCell(), 7, AllMarks(22) + AllMarks(22) + AllMarks(20)},
        {"root dot only, threshold 8", DotOnlyCell(), 8, ""},
        {"pure red is background", FilledImage(20, 20, 255, 0, 0), 0, ""},
        {"pure green is background", FilledImage(20, 20, 0, 255, 0), 0, ""},
        {"pure blue is background", FilledImage(20, 20, 0, 0, 255), 0, ""},
        {"254 grey is ink", FilledImage(20, 20, 254, 254, 254), 36, Marks({0x0338, 0x0338, 0x0338})},
        {"ink in column 0 and row 0 is never read", inkInEdges, 0, ""},
        {"empty image", wxImage(), 0, ""},
        {"cell of no pixels", wxImage(0, 0), 0, ""},
    };
    for (const Case& c : cases) {
        for (bool literal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (literal ? " (literal)" : " (fast)"));
            ConversionSettings s;
            s.tintThreshold = c.threshold;
            s.markTotal = 5;
            const wxString text = literal ? StackCellMarksLiteral(c.cell, s) : StackCellMarks(c.cell, s);
            EXPECT_EQ(text, wxString(".") + c.expectedMarks);
            EXPECT_EQ(s.markTotal, 5 + static_cast<double>(c.expectedMarks.length()));
        }
    }
}

TEST(StackCellMarks, StopAfterFirstPassKeepsOnlyItAndFillCharIsTakenFromSettings)
{
    for (bool literal : {false, true}) {
        ConversionSettings s;
        s.stopRequested = true;  // set before the call: pass 1 still runs
        s.fillChar = wxChar(0x00A0);
        const wxImage black = FilledImage(20, 20, 0, 0, 0);
        const wxString text = literal ? StackCellMarksLiteral(black, s) : StackCellMarks(black, s);
        EXPECT_EQ(text, wxString(wxChar(0x00A0)) + kDarkQ22);
        EXPECT_EQ(s.markTotal, 9);
    }
}

// The fast path reads a bit mask; the literal path parses the stamp texts
// for every walk. They must agree on every cell, size and threshold.
TEST(StackCellMarks, FastPathEqualsLiteralWalkOnRandomCells)
{
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> size(0, 24);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int i = 0; i < 600; ++i) {
        const bool full = i % 3 != 0;
        const int width = full ? 20 : size(rng), height = full ? 20 : size(rng);
        const wxImage cell = RandomCell(rng, width, height, share(rng));
        for (int threshold = -1; threshold <= 38; ++threshold) {
            ConversionSettings fast, literal;
            fast.tintThreshold = literal.tintThreshold = threshold;
            fast.stopRequested = literal.stopRequested = (i % 7 == 0);
            const wxString a = StackCellMarks(cell, fast);
            const wxString b = StackCellMarksLiteral(cell, literal);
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
    s.runText = "<br/>";
    ScriptedHost host;
    const wxString text = StackCellMarks(FilledImage(20, 20, 0, 0, 0), s, &host);
    EXPECT_EQ(text, wxString(".") + kDarkQ22 + kDarkQ22 + kDarkQ20);
    std::size_t characters = 0;
    std::vector<std::size_t> walks;
    for (std::size_t i = 0; i < 22; ++i) walks.push_back(i);
    for (std::size_t i = 0; i < 22; ++i) walks.push_back(i);
    for (std::size_t i = 0; i < 20; ++i) walks.push_back(i);
    for (std::size_t i : walks) characters += wxString(GlyphStampTable::Record(i)).length() - 3;
    EXPECT_EQ(host.yields, static_cast<int>(characters));
    ASSERT_EQ(host.previews.size(), 26u);
    EXPECT_EQ(host.previews.front(), wxString("<br/>.") + wxChar(0x0321));
    EXPECT_EQ(host.previews.back(), "<br/>" + text);

    // Switching watch mode off mid-cell stops the yields at once.
    ConversionSettings t;
    t.watchGrow = true;
    ScriptedHost stopper;
    stopper.onYield = [&](int n) {
        if (n == 10) t.watchGrow = false;
    };
    EXPECT_EQ(StackCellMarks(FilledImage(20, 20, 0, 0, 0), t, &stopper), text);
    EXPECT_EQ(stopper.yields, 10);
}

}  // namespace
