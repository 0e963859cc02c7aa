// Where our texts meet the toolkit's strings: the engine's text is code
// points (std::u32string) and its messages UTF-8 (std::string); the window
// and the converter's options hold the toolkit's strings.
#pragma once

#include <string>

#include <wx/string.h>

// On this platform the toolkit's characters are whole code points, so a
// text crosses the edge as one copy.
static_assert(sizeof(wchar_t) == sizeof(char32_t), "the toolkit's characters are code points");

inline std::u32string RunTextFrom(const wxString& text)
{
    return std::u32string(reinterpret_cast<const char32_t*>(text.wx_str()), text.length());
}

inline wxString ToolkitText(const std::u32string& text)
{
    return wxString(reinterpret_cast<const wchar_t*>(text.data()), text.length());
}

inline wxString ToolkitText(const std::string& utf8) { return wxString::FromUTF8(utf8); }
