#include "utf8_text.h"

void AppendUtf8(std::string& out, const wxString& text)
{
    AppendUtf8(out, text.wx_str(), text.length());
}

void AppendUtf8(std::string& out, const wxChar* p, std::size_t n)
{
    // Size the output exactly first: growing it to the worst case would
    // write four times the memory the text needs. Counting without
    // branches lets the compiler do it many characters at a time.
    std::size_t bytes = n;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(p[i]);
        bytes += (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
    }
    const std::size_t start = out.size();
    // One byte more than needed, cut off at the end: a character below
    // U+0800 (the root characters and every combining mark) is written as
    // two bytes whatever its length, without a branch on which it is.
    out.resize(start + bytes + 1);
    char* o = &out[start];
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(p[i]);
        if (c < 0x800) {
            const bool two = c >= 0x80;
            o[0] = static_cast<char>(two ? 0xC0 | (c >> 6) : c);
            o[1] = static_cast<char>(0x80 | (c & 0x3F));
            o += 1 + two;
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(start + bytes);
}

std::string ToUtf8(const wxString& text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}
