/*
 * Tests candidate texts against what a site's messages hold and words the refusal when none fits.
 * Fits converts the text to UTF-8 and keeps it, and TooLong measures that kept text again for its
 * message, so it must follow a call to Fits.
 */
#include "site_fit.h"

#include "printf_text.h"
#include "site_length.h"
#include "utf8_text.h"

namespace {

const char* SiteUnitName(SiteCount count)
{
    switch (count) {
    case SiteCount::Utf16: return "UTF-16 units";
    case SiteCount::Graphemes: return "grapheme clusters";
    case SiteCount::WeightedNfc: return "weighted code points after NFC";
    case SiteCount::CodePoints: break;
    }
    return "code points";
}

}  // namespace

bool SiteLimit::Fits(const std::u32string& text)
{
    lastText_ = ToUtf8(text);
    return FitsMessages(lastText_, options_.site, options_.parts);
}

std::string SiteLimit::TooLong(int fewest) const
{
    // Needs a chosen site: the preset pointer is followed without a test.
    const SitePreset& site = *options_.site.site;
    if (options_.parts > 0)
        return PrintfText("even %d columns give a text that %d messages of %ld %s on %s cannot hold; the text is never "
                          "cut within a row (try --tint, a black-and-white option or more --parts)",
                          fewest, options_.parts, options_.site.limit, SiteUnitName(site.count), site.label);
    // Stays empty for a site without a byte limit, so the message then names only the site's own
    // unit.
    std::string bytes;
    if (site.utf8Limit > 0)
        bytes = PrintfText(" and %zu UTF-8 bytes (at most %ld)", lastText_.size(), site.utf8Limit);
    return PrintfText("even %d columns give a text of %zu %s%s, more than one message on %s holds (%ld); the text is "
                      "never cut (try --tint, a black-and-white option or --parts)",
                      fewest, SiteLength(lastText_, site.count), SiteUnitName(site.count), bytes.c_str(), site.label,
                      options_.site.limit);
}
