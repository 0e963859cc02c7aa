// Text as UTF-8 bytes and back. The converted text is millions of
// characters of a few kinds; this encodes it in one pass.
#pragma once

#include <string>


/// Appends `text` to `out` as UTF-8 (no byte-order mark).
void AppendUtf8(std::string& out, const std::u32string& text);

/// The same for `length` characters at `text`.
void AppendUtf8(std::string& out, const char32_t* text, std::size_t length);

std::string ToUtf8(const std::u32string& text);

/// The code points of UTF-8 `bytes`; empty when they are not UTF-8.
std::u32string FromUtf8(const std::string& bytes);
