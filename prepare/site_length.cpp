/*
 * Decides whether a text can be posted to a target, whole or cut at row ends. FitsMessages hands a
 * single message to FitsSite and otherwise counts what SplitIntoMessages gathers, which itself
 * puts each row through FitsSite. `target.site` must be set before any of them is called.
 */
#include "site_length.h"

bool FitsSite(const std::string& text, const SiteTarget& target)
{
    if (target.site->utf8Limit > 0 && text.size() > static_cast<std::size_t>(target.site->utf8Limit)) return false;
    return SiteLength(text, target.site->count) <= static_cast<std::size_t>(target.limit);
}

std::vector<std::string> SplitIntoMessages(const std::string& text, const SiteTarget& target)
{
    // A line feed ends a grapheme and nothing composes with it, so each
    // count of a message is the sum of its rows' counts.
    std::vector<std::string> messages;
    std::string message;
    std::size_t length = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
        const std::string row = text.substr(start, end - start);
        start = end;
        const std::size_t rowLength = SiteLength(row, target.site->count);
        // One row too long for a message of its own gives up the whole text, dropping messages
        // already gathered.
        if (!FitsSite(row, target)) return {};
        const bool bytesFit = target.site->utf8Limit == 0 ||
                              message.size() + row.size() <= static_cast<std::size_t>(target.site->utf8Limit);
        // With a limit of 500 and rows counting 120, four rows make 480; the fifth would make 600,
        // so it opens the next message.
        if (!message.empty() && (length + rowLength > static_cast<std::size_t>(target.limit) || !bytesFit)) {
            messages.push_back(std::move(message));
            message.clear();
            length = 0;
        }
        message += row;
        length += rowLength;
    }
    if (!message.empty()) messages.push_back(std::move(message));
    return messages;
}

bool FitsMessages(const std::string& text, const SiteTarget& target, int parts)
{
    if (parts <= 0) return FitsSite(text, target);
    // No messages means a row too long or an empty text; neither fits here.
    const std::size_t messages = SplitIntoMessages(text, target).size();
    return messages > 0 && messages <= static_cast<std::size_t>(parts);
}
