// The count of a site's length as the converter has it: built into the
// module murgleimg-unicode.so, which only a run with --for opens, so that
// no other run loads ICU. Plain C types across.
#pragma once

#include <cstddef>

#define MURGLE_UNICODE_MODULE_FILE "murgleimg-unicode.so"
#define MURGLE_SITE_LENGTH_SYMBOL "MurgleSiteLength"
#define MURGLE_UNICODE_PACKAGES "libicu72"

/// SiteLength of `size` bytes of UTF-8 at `text`, `count` a SiteCount.
extern "C" typedef std::size_t (*MurgleSiteLengthFn)(const char* text, std::size_t size, int count);
