/*
 * Finds the Unicode module's length function by its symbol and calls it through a typed pointer;
 * OpenSiteCount tries the lookup early, so that a failure can be reported, and SiteLength repeats
 * it for each text.
 */
#include "site_count_on_demand.h"

#include "program_module.h"
#include "site_count_module.h"
#include "site_length.h"

namespace {

MurgleSiteLengthFn Count(std::string& why)
{
    return reinterpret_cast<MurgleSiteLengthFn>(OpenModuleFunction(MURGLE_UNICODE_MODULE_FILE,
                                                                   MURGLE_SITE_LENGTH_SYMBOL,
                                                                   "counting as a site counts", "Unicode module",
                                                                   MURGLE_UNICODE_PACKAGES, why));
}

}  // namespace

bool OpenSiteCount(std::string& why)
{
    return Count(why) != nullptr;
}

// Only called once OpenSiteCount has succeeded.
std::size_t SiteLength(const std::string& text, SiteCount count)
{
    std::string why;
    const MurgleSiteLengthFn length = Count(why);
    // Without the function the count falls back to the text's UTF-8 bytes.
    return length ? length(text.data(), text.size(), static_cast<int>(count)) : text.size();
}
