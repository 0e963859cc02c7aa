// Row ends and input boxes.
#include <gtest/gtest.h>

#include "line_output.h"
#include "test_images.h"
#include "utf8_text.h"

namespace {

// Checks how a row of output is finished and how finished rows are regrouped, with fixed strings
// for input and result. Trailing fill is trimmed first, and charTotal falls by the number of
// characters removed. The row's remaining length is then held against the split size, and a row
// that passes gets its terminator. Splitting into input boxes and converting to plain line feeds
// come afterwards, as both find rows by that terminator.
TEST(TrimTrailingFill, RemovesFillAtTheEndOnlyAndKeepsOneCharacter)
{
    const struct {
        std::u32string text;
        char32_t fill;
        std::u32string trimmed;
        double removed;
    } cases[] = {
        {U"....", '.', U".", 3},                   // first row, all fill: one stays
        {U"a<br/>...", '.', U"a<br/>", 3},         // a later row trims to nothing
        {U".\u0338..", '.', U".\u0338", 2},
        {U"--.-", '-', U"--.", 1},                 // the fill character of the moment
        {U"..", '-', U"..", 0},
        {U"", '.', U"", 0},
    };
    for (const auto& c : cases) {
        ConversionSettings s;
        s.text = c.text;
        s.fillChar = c.fill;
        s.charTotal = 10;
        TrimTrailingFill(s);
        EXPECT_EQ(s.text, c.trimmed) << ToUtf8(c.text);
        EXPECT_EQ(s.charTotal, 10 - c.removed) << ToUtf8(c.text);
    }
}

TEST(SplitErrorMessage, NamesSizeLengthAndExcess)
{
    // The excess is the row's length minus the size: 1600 - 1501 = 99.
    EXPECT_EQ(SplitErrorMessage(1501, 1600),
              "While trying to split this Murgle-Image every 1501 chars\n"
              "an error occured. The current line is 1600 long.\n"
              "This is above the maximum set by the user.\n"
              "Please adapt your setting to save 99 chars by setting\n"
              "width/height or number of Murgles.\n"
              "Conversion will be aborted.");
}

TEST(EndRow, SplitCheckStopsOnALongerRowAndPassesOneOfExactlyTheSize)
{
    // The row starts at index 7, after ab and its five-character terminator. Its two dots are
    // trimmed before the check, leaving 5 characters: too long for a size of 4, which stops the
    // run with one error, but accepted at 5.
    for (int size : {4, 5}) {
        ConversionSettings s;
        s.text = U"ab<br/>xxxxx..";
        ScriptedHost host;
        host.split = true;
        host.splitSize = size;
        const bool goOn = EndRow(s, 7, host);
        EXPECT_EQ(goOn, size == 5);
        EXPECT_EQ(s.stopRequested, size == 4);
        EXPECT_EQ(s.text, size == 5 ? U"ab<br/>xxxxx<br/>" : U"ab<br/>xxxxx");
        EXPECT_EQ(host.splitErrors.size(), size == 4 ? 1u : 0u);
    }
    // Block Mode keeps the trailing fill, and a cancelled row gets no terminator.
    ConversionSettings s;
    s.text = U"x..";
    s.stopRequested = true;
    ScriptedHost host;
    host.block = true;
    EXPECT_FALSE(EndRow(s, 0, host));
    EXPECT_EQ(s.text, U"x..");
}

std::u32string Row(int length) { return std::u32string(static_cast<std::size_t>(length), U'x'); }

// The total restarts with each box and counts neither headers nor terminators. 60 + 30 = 90 shares
// a box, 90 + 20 = 110 opens the next. A box's first row goes in whatever its length, so an
// oversized row leaves no empty box before it.
TEST(SplitIntoInputBoxes, BoxesHoldRowsWhileTheirTotalStaysBelowTheSize)
{
    const std::u32string b = U"<br/>";
    auto header = [&](int n) { return Text("Profile InputBox " + std::to_string(n) + ":") + b; };
    // A row counts only once it is terminated, so xyz alone yields no text, not even a header.
    const struct {
        const char* name;
        std::u32string text;
        int size;
        std::u32string expected;
    } cases[] = {
        {"60, 30, 20 in 100", Row(60) + b + Row(30) + b + Row(20) + b, 100,
         header(1) + Row(60) + b + Row(30) + b + header(2) + Row(20) + b},
        {"60 + 40 reaches 100", Row(60) + b + Row(40) + b, 100, header(1) + Row(60) + b + header(2) + Row(40) + b},
        {"one row of exactly the size", Row(100) + b, 100, header(1) + Row(100) + b},
        {"a row over the size gets a box of its own", Row(3) + b + Row(12) + b + Row(2) + b, 10,
         header(1) + Row(3) + b + header(2) + Row(12) + b + header(3) + Row(2) + b},
        {"terminators are not counted", Row(4) + b + Row(5) + b, 10, header(1) + Row(4) + b + Row(5) + b},
        {"empty rows", b + b, 1, header(1) + b + b},
        {"no complete row", U"xyz", 10, U""},
        {"size 0: a box per row", Row(1) + b + Row(1) + b, 0, header(1) + Row(1) + b + header(2) + Row(1) + b},
    };
    for (const auto& c : cases) {
        std::u32string text = c.text;
        SplitIntoInputBoxes(text, c.size);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(WithPlainLineBreaks, EveryTerminatorBecomesALineFeedAndNothingElseChanges)
{
    // U+00A0 fill and marks pass through; box headers end like rows.
    const std::u32string nbspRow = U"\u00A0\u0300\u0301.";
    EXPECT_EQ(WithPlainLineBreaks(U"Profile InputBox 1:<br/>" + nbspRow + U"<br/>.<br/>"),
              U"Profile InputBox 1:\n" + nbspRow + U"\n.\n");
    // The broken-off start stays as text, and the search must still find the whole terminator
    // beginning right after it.
    EXPECT_EQ(WithPlainLineBreaks(U"<br/<br/>br/>"), U"<br/\nbr/>");
    EXPECT_EQ(WithPlainLineBreaks(U""), U"");
}

}  // namespace
