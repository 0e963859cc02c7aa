// Where a text is posted: each site's limit on one message, the way it
// counts towards that limit, and the line breaks it shows as rows. One
// table for the converter's --for and the window's For choice.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// How a site counts the length of a message.
enum class SiteCount {
    CodePoints,    ///< Unicode scalar values
    Utf16,         ///< UTF-16 code units
    Graphemes,     ///< extended grapheme clusters: a character with the marks that join it
    WeightedNfc,   ///< code points after NFC, weighted as the site's counter weighs them
};

/// How rows end in a text posted there.
enum class SiteBreaks {
    LineFeed,       ///< one line feed a row
    MarkdownHard,   ///< two spaces and a line feed: a hard break in Markdown, where a lone line feed joins lines
};

struct SitePreset {
    const char* name;   ///< the word --for takes: "discord"
    const char* label;  ///< the window's name for it: "Discord"
    long limit;         ///< the most a message may count
    SiteCount count;
    long utf8Limit;     ///< 0, or the most UTF-8 bytes besides (a second rule of the same site)
    SiteBreaks breaks;
    bool anyLimit;      ///< the site's servers set their own limit: NAME=N takes it
};

/// What ends a row posted with `breaks`: "\n", or "  \n".
const char* RowEnd(SiteBreaks breaks);

/// The run's text (rows ended with "<br/>") as posted to a site: plain
/// line breaks, each row ended as the site ends rows.
std::u32string PostedText(const std::u32string& runText, SiteBreaks breaks);

/// Every site, in the order they are listed.
const std::vector<SitePreset>& SitePresets();

/// A site and the limit asked for it: the preset's, or N of NAME=N.
struct SiteTarget {
    const SitePreset* site = nullptr;
    long limit = 0;
};

/// Reads "mastodon" or "mastodon=1000". False for an unknown name, a limit
/// given to a site that has one fixed, or a limit that is not a whole
/// number from 1 to 999999999.
bool ParseSiteTarget(const std::string& value, SiteTarget& target);

/// The words --for takes, as listed in help and messages: "mastodon[=N]"
/// for a site that takes any limit when `withLimit` is set.
std::vector<std::string> SiteWords(bool withLimit);
