// The length of a finished text as the sites it is posted to count it.
#pragma once

#include <cstddef>

#include <wx/string.h>

enum class LengthUnit {
    CodePoints,  ///< Unicode scalar values (most chat services, Discord)
    Utf16,       ///< UTF-16 code units (JavaScript's String.length)
    Clusters,    ///< a base character with the combining marks that follow it (Mastodon)
};

/// Combining marks that join the character before them into one cluster.
bool IsCombiningMark(wxUniChar c);

std::size_t TextLength(const wxString& text, LengthUnit unit);
