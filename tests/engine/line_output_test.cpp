// Row ends and input boxes.
#include <gtest/gtest.h>

#include "line_output.h"
#include "test_images.h"

namespace {

TEST(TrimTrailingFill, RemovesFillAtTheEndOnlyAndKeepsOneCharacter)
{
    const struct {
        wxString text;
        wxChar fill;
        wxString trimmed;
        double removed;
    } cases[] = {
        {"....", '.', ".", 3},                                 // first row, all fill: one stays
        {"a<br/>...", '.', "a<br/>", 3},                       // a later row trims to nothing
        {wxString(".") + wxChar(0x0338) + "..", '.', wxString(".") + wxChar(0x0338), 2},
        {"--.-", '-', "--.", 1},                               // the fill character of the moment
        {"..", '-', "..", 0},
        {"", '.', "", 0},
    };
    for (const auto& c : cases) {
        ConversionSettings s;
        s.runText = c.text;
        s.fillChar = c.fill;
        s.charTotal = 10;
        TrimTrailingFill(s);
        EXPECT_EQ(s.runText, c.trimmed) << c.text;
        EXPECT_EQ(s.charTotal, 10 - c.removed) << c.text;
    }
}

TEST(SplitErrorMessage, NamesSizeLengthAndExcess)
{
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
    for (int size : {4, 5}) {
        ConversionSettings s;
        s.runText = "ab<br/>xxxxx..";
        ScriptedHost host;
        host.split = true;
        host.splitSize = size;
        const bool goOn = EndRow(s, 7, host);
        EXPECT_EQ(goOn, size == 5);
        EXPECT_EQ(s.stopRequested, size == 4);
        EXPECT_EQ(s.runText, size == 5 ? "ab<br/>xxxxx<br/>" : "ab<br/>xxxxx");
        EXPECT_EQ(host.splitErrors.size(), size == 4 ? 1u : 0u);
    }
    // Block Mode keeps the trailing fill, and a cancelled row gets no terminator.
    ConversionSettings s;
    s.runText = "x..";
    s.stopRequested = true;
    ScriptedHost host;
    host.block = true;
    EXPECT_FALSE(EndRow(s, 0, host));
    EXPECT_EQ(s.runText, "x..");
}

wxString Row(int length) { return wxString('x', length); }

TEST(SplitIntoInputBoxes, BoxesHoldRowsWhileTheirTotalStaysBelowTheSize)
{
    const wxString b = "<br/>";
    auto header = [&](int n) { return wxString::Format("Profile InputBox %i:", n) + b; };
    const struct {
        const char* name;
        wxString text;
        int size;
        wxString expected;
    } cases[] = {
        {"60, 30, 20 in 100", Row(60) + b + Row(30) + b + Row(20) + b, 100,
         header(1) + Row(60) + b + Row(30) + b + header(2) + Row(20) + b},
        {"60 + 40 reaches 100", Row(60) + b + Row(40) + b, 100, header(1) + Row(60) + b + header(2) + Row(40) + b},
        {"one row of exactly the size", Row(100) + b, 100, header(1) + Row(100) + b},
        {"a row over the size gets a box of its own", Row(3) + b + Row(12) + b + Row(2) + b, 10,
         header(1) + Row(3) + b + header(2) + Row(12) + b + header(3) + Row(2) + b},
        {"terminators are not counted", Row(4) + b + Row(5) + b, 10, header(1) + Row(4) + b + Row(5) + b},
        {"empty rows", b + b, 1, header(1) + b + b},
        {"no complete row", "xyz", 10, ""},
        {"size 0: a box per row", Row(1) + b + Row(1) + b, 0, header(1) + Row(1) + b + header(2) + Row(1) + b},
    };
    for (const auto& c : cases) {
        wxString text = c.text;
        SplitIntoInputBoxes(text, c.size);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(WithPlainLineBreaks, EveryTerminatorBecomesALineFeedAndNothingElseChanges)
{
    // U+00A0 fill and marks pass through; box headers end like rows.
    const wxString nbspRow = wxString(wxS("\u00A0\u0300\u0301")) + wxS(".");
    EXPECT_EQ(WithPlainLineBreaks("Profile InputBox 1:<br/>" + nbspRow + "<br/>.<br/>"),
              "Profile InputBox 1:\n" + nbspRow + "\n.\n");
    EXPECT_EQ(WithPlainLineBreaks("<br/<br/>br/>"), "<br/\nbr/>");
    EXPECT_EQ(WithPlainLineBreaks(""), "");
}

}  // namespace
