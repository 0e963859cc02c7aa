// Output text as UTF-8 bytes. The converted text is millions of characters
// of a few kinds; this encodes it in one pass.
#pragma once

#include <string>

#include <wx/string.h>

/// Appends `text` to `out` as UTF-8 (no byte-order mark).
void AppendUtf8(std::string& out, const wxString& text);

/// The same for `length` characters at `text`.
void AppendUtf8(std::string& out, const wxChar* text, std::size_t length);

std::string ToUtf8(const wxString& text);
