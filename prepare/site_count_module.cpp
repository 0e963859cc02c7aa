// The entry of murgleimg-unicode.so.
#include "site_count_module.h"

#include <string>

#include "site_length.h"

extern "C" __attribute__((visibility("default"))) std::size_t MurgleSiteLength(const char* text, std::size_t size,
                                                                                int count)
{
    // `size` bounds the text, so it needs no closing zero; a `count` outside SiteCount falls
    // through to UTF-16 units.
    return SiteLength(std::string(text, size), static_cast<SiteCount>(count));
}
