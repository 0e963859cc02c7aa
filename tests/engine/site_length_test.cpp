// Each site's count on texts whose answer is known, the --for words, and
// texts cut into messages at row ends.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "site_length.h"

namespace {

TEST(SiteLength, EachCountOnKnownTexts)
{
    struct Case {
        const char* text;
        std::size_t points, units, graphemes, weighted;
    } cases[] = {
        {".\u0300\u0301\u0334", 4, 4, 1, 4},
        // NFC turns the tone mark into the grave accent: one for one.
        {".\u0340", 2, 2, 1, 2},
        // ... and this one into two marks, each weighing one.
        {".\u0344", 2, 2, 1, 3},
        // A letter and its accent compose into one code point.
        {"a\u0301", 2, 2, 1, 1},
        {"\u00a0\u0334\n", 3, 3, 2, 3},
        {"\r\n", 2, 2, 1, 2},
        // Outside the light ranges a code point weighs two.
        {"\u4e00", 1, 1, 1, 2},
        {"\U0001F600", 1, 2, 1, 2},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SiteLength(c.text, SiteCount::CodePoints), c.points);
        EXPECT_EQ(SiteLength(c.text, SiteCount::Utf16), c.units);
        EXPECT_EQ(SiteLength(c.text, SiteCount::Graphemes), c.graphemes);
        EXPECT_EQ(SiteLength(c.text, SiteCount::WeightedNfc), c.weighted);
    }
}

TEST(SitePresets, Words)
{
    struct Case {
        const char* value;
        bool taken;
        long limit;
    } cases[] = {
        {"discord", true, 2000},   {"discord-nitro", true, 4000}, {"mastodon", true, 500},
        {"mastodon=1000", true, 1000}, {"bluesky", true, 300},    {"x", true, 280},
        {"telegram", true, 4096},  {"slack", true, 4000},         {"reddit", true, 10000},
        {"mastodon=0", false, 0},  {"mastodon=", false, 0},       {"mastodon=12x", false, 0},
        {"mastodon=-5", false, 0}, {"mastodon=+5", false, 0},     {"discord=5000", false, 0},
        {"Discord", false, 0},     {"myspace", false, 0},         {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SiteTarget target;
        EXPECT_EQ(ParseSiteTarget(c.value, target), c.taken);
        if (c.taken) {
            EXPECT_EQ(target.limit, c.limit);
        }
    }
}

// Rows of one character with 0, 1, 2, ... marks: each row a grapheme and a
// line feed, of growing code points and bytes.
std::string GrowingRows(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += ".";
        for (int m = 0; m < i; ++m) text += "\u0334";
        text += "\n";
    }
    return text;
}

const SitePreset& Site(const std::string& name)
{
    for (const SitePreset& s : SitePresets())
        if (name == s.name) return s;
    throw std::runtime_error("no site " + name);
}

TEST(SplitIntoMessages, WholeRowsEachWithinTheLimitJoinedBackToTheText)
{
    struct Case {
        const char* site;
        long limit;
        int rows;
        std::size_t messages;  // 0: a row does not fit one message
    } cases[] = {
        {"mastodon", 5, 11, 6},     // two graphemes a row (its line feed one): two rows a message
        {"mastodon", 1000, 11, 1},
        {"mastodon", 1, 3, 0},      // a row and its line feed are two
        {"discord", 2000, 70, 2},   // rows of 2 + i code points: 61 rows, then 9
        {"bluesky", 300, 60, 2},    // 120 graphemes, but 3660 bytes: 54 rows (2970 bytes), then 6
        {"bluesky", 300, 1502, 0},  // the last row alone has 3004 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " " + std::to_string(c.limit) + ", rows " + std::to_string(c.rows));
        const SiteTarget target{&Site(c.site), c.limit};
        const std::string text = GrowingRows(c.rows);
        const std::vector<std::string> messages = SplitIntoMessages(text, target);
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages == 0) continue;
        std::string joined;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_TRUE(FitsSite(messages[i], target)) << i;
            EXPECT_EQ(messages[i].back(), '\n') << i;
            // Each message took as many rows as fit: the next row would not.
            if (i + 1 < messages.size()) {
                const std::string next = messages[i + 1].substr(0, messages[i + 1].find('\n') + 1);
                EXPECT_FALSE(FitsSite(messages[i] + next, target)) << i;
            }
            joined += messages[i];
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(PostedText, RowsEndedAsTheSiteEndsThem)
{
    struct Case {
        SiteBreaks breaks;
        std::u32string run, posted;
    } cases[] = {
        {SiteBreaks::LineFeed, U".\u0334.<br/>..<br/>", U".\u0334.\n..\n"},
        {SiteBreaks::MarkdownHard, U".\u0334.<br/>..<br/>", U".\u0334.  \n..  \n"},
        // The input boxes' headers end as rows do.
        {SiteBreaks::MarkdownHard, U"Profile InputBox 1:<br/>.<br/>", U"Profile InputBox 1:  \n.  \n"},
        {SiteBreaks::LineFeed, U"", U""},
    };
    for (const Case& c : cases) EXPECT_TRUE(PostedText(c.run, c.breaks) == c.posted);
}

TEST(FitsMessages, OneMessageOrAtMostTheParts)
{
    struct Case {
        long limit;
        int rows, parts;
        bool fits;
    } cases[] = {
        // GrowingRows(6): rows of 2 graphemes, 12 in all.
        {12, 6, 0, true},  {11, 6, 0, false},
        {5, 6, 3, true},   // two rows a message
        {5, 6, 2, false},
        {1, 6, 10, false},  // a row alone is longer than a message
        {11, 6, 1, false},  // one part is one message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.parts));
        EXPECT_EQ(FitsMessages(GrowingRows(c.rows), SiteTarget{&Site("mastodon"), c.limit}, c.parts), c.fits);
    }
}

}  // namespace
