// The length of a finished text as the sites it is posted to count it.
#pragma once

#include <cstddef>

#include <string>

enum class LengthUnit {
    CodePoints,  ///< Unicode scalar values (most chat services, Discord)
    Utf16,       ///< UTF-16 code units (JavaScript's String.length)
    Clusters,    ///< a base character with the combining marks that follow it (Mastodon)
};

/// Combining marks that join the character before them into one cluster.
bool IsCombiningMark(char32_t c);

std::size_t TextLength(const std::u32string& text, LengthUnit unit);
