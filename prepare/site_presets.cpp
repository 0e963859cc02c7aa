/*
 * Keeps the table of sites and does the work that depends on it: reading a target from a word,
 * listing the words, and ending a text's rows as a site wants them. ParseSiteTarget leaves in the
 * target a pointer to a table entry, through which later checks reach the site's limits and way of
 * counting. PostedText takes its row ending from RowEnd.
 */
#include "site_presets.h"

#include <cerrno>
#include <cstdlib>

#include "line_output.h"

namespace {

// Fits a long of 32 bits too.
constexpr long kMostLimit = 999999999;

}  // namespace

// Built on the first call and kept until the program ends, so pointers to its entries stay valid.
const std::vector<SitePreset>& SitePresets()
{
    // Each limit is the one the site documents for one message or post;
    // the README names where each comes from.
    static const std::vector<SitePreset> presets = {
        {"discord", "Discord", 2000, SiteCount::CodePoints, 0, SiteBreaks::LineFeed, false},
        {"discord-nitro", "Discord Nitro", 4000, SiteCount::CodePoints, 0, SiteBreaks::LineFeed, false},
        {"mastodon", "Mastodon", 500, SiteCount::Graphemes, 0, SiteBreaks::LineFeed, true},
        {"bluesky", "Bluesky", 300, SiteCount::Graphemes, 3000, SiteBreaks::LineFeed, false},
        {"x", "X", 280, SiteCount::WeightedNfc, 0, SiteBreaks::LineFeed, false},
        {"telegram", "Telegram", 4096, SiteCount::Utf16, 0, SiteBreaks::LineFeed, false},
        {"slack", "Slack", 4000, SiteCount::CodePoints, 0, SiteBreaks::LineFeed, false},
        {"reddit", "Reddit", 10000, SiteCount::CodePoints, 0, SiteBreaks::MarkdownHard, false},
    };
    return presets;
}

const char* RowEnd(SiteBreaks breaks)
{
    return breaks == SiteBreaks::MarkdownHard ? "  \n" : "\n";
}

bool ParseSiteTarget(const std::string& value, SiteTarget& target)
{
    const std::size_t equals = value.find('=');
    // Without '=', `equals` is npos and the name is the whole value.
    const std::string name = value.substr(0, equals);
    for (const SitePreset& site : SitePresets()) {
        if (name != site.name) continue;
        long limit = site.limit;
        if (equals != std::string::npos) {
            if (!site.anyLimit) return false;
            const std::string digits = value.substr(equals + 1);
            char* end = nullptr;
            errno = 0;
            limit = std::strtol(digits.c_str(), &end, 10);
            // strtol would take a sign, stop quietly at the "x" of "10x" and report overflow only
            // through errno, hence the separate tests and the errno cleared before the call.
            if (digits.empty() || digits[0] == '-' || digits[0] == '+' || *end != '\0' || errno != 0 || limit < 1 ||
                limit > kMostLimit)
                return false;
        }
        // Written only on success: a refused value leaves `target` as it was.
        target.site = &site;
        target.limit = limit;
        return true;
    }
    return false;
}

std::vector<std::string> SiteWords(bool withLimit)
{
    std::vector<std::string> words;
    for (const SitePreset& site : SitePresets())
        words.push_back(std::string(site.name) + (withLimit && site.anyLimit ? "[=N]" : ""));
    return words;
}

std::u32string PostedText(const std::u32string& runText, SiteBreaks breaks)
{
    const std::u32string plain = WithPlainLineBreaks(runText);
    if (breaks == SiteBreaks::LineFeed) return plain;
    const std::string ascii = RowEnd(breaks);
    const std::u32string end(ascii.begin(), ascii.end());
    std::u32string posted;
    // Each hard break adds two characters, so the spare sixteenth is enough when rows average 32
    // characters or more, line feed included.
    posted.reserve(plain.size() + plain.size() / 16);
    for (const char32_t c : plain) {
        if (c == U'\n') posted += end;
        else posted += c;
    }
    return posted;
}
