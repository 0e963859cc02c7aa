// The toolkit's string for the engine built without the toolkit: UTF-8 in
// and out, and printf formatting.
#include <cwchar>
#include <vector>

#include "utf8_text.h"
#include "wx/string.h"

std::string wxString::utf8_string() const { return ToUtf8(*this); }

wxString wxString::FromUTF8(const std::string& utf8)
{
    wxString out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        unsigned long c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        out.push_back(static_cast<wchar_t>(c));
        i += extra + 1;
    }
    return out;
}

wxString wxString::WideFormat(const wxString& format)
{
    // Every string argument is passed wide, which the C library's %s
    // does not take: it needs %ls.
    wxString out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        out.push_back(format[i]);
        if (format[i] != L'%') continue;
        std::size_t j = i + 1;
        if (j < format.size() && format[j] == L'%') {
            out.push_back(L'%');
            i = j;
            continue;
        }
        while (j < format.size() && std::wcschr(L"-+ #0123456789.", format[j])) out.push_back(format[j++]);
        if (j < format.size() && format[j] == L's') out.push_back(L'l');
        i = j - 1;
    }
    return out;
}

wxString wxString::Formatted(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0) return wxString(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 4);
    }
}
