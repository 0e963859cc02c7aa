// The part of the toolkit's string the engine uses, for building the engine
// where the toolkit is not: wide characters as on Linux (wchar_t is four
// bytes on wasm32-wasi too), so the text is the same code points.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <string>

#include "chartype.h"

class wxUniChar {
public:
    wxUniChar(wchar_t c = 0) : c_(c) {}
    operator wchar_t() const { return c_; }
    wchar_t GetValue() const { return c_; }

private:
    wchar_t c_;
};

class wxString : public std::wstring {
public:
    using std::wstring::wstring;
    wxString() = default;
    wxString(const std::wstring& s) : std::wstring(s) {}
    wxString(std::wstring&& s) : std::wstring(std::move(s)) {}
    /// ASCII text (the engine's narrow literals are all ASCII).
    wxString(const char* ascii) : std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)) {}
    wxString(wxUniChar c) : std::wstring(1, static_cast<wchar_t>(c)) {}

    const wchar_t* wx_str() const { return c_str(); }
    wxString& Truncate(std::size_t length)
    {
        if (length < size()) resize(length);
        return *this;
    }
    std::size_t Replace(const wxString& from, const wxString& to, bool all = true)
    {
        std::size_t count = 0;
        if (from.empty()) return 0;
        for (std::size_t at = find(from); at != npos; at = find(from, at + to.size())) {
            replace(at, from.size(), to);
            ++count;
            if (!all) break;
        }
        return count;
    }
    bool ToLong(long* value, int base = 10) const
    {
        if (empty()) return false;
        wchar_t* end = nullptr;
        const long v = std::wcstol(c_str(), &end, base);
        if (*end != 0) return false;
        *value = v;
        return true;
    }
    std::string utf8_string() const;
    static wxString FromAscii(const char* ascii) { return wxString(ascii); }
    static wxString FromUTF8(const std::string& utf8);

    /// printf formatting as the toolkit does it: %s takes a string of either
    /// width.
    template <typename... Args>
    static wxString Format(const wxString& format, const Args&... args)
    {
        std::deque<wxString> held;
        return Formatted(WideFormat(format).c_str(), Pass(held, args)...);
    }

private:
    static wxString WideFormat(const wxString& format);
    static wxString Formatted(const wchar_t* format, ...);
    template <typename T>
    static T Pass(std::deque<wxString>&, const T& value) { return value; }
    static const wchar_t* Pass(std::deque<wxString>&, const wxString& s) { return s.c_str(); }
    static const wchar_t* Pass(std::deque<wxString>&, const std::wstring& s) { return s.c_str(); }
    static const wchar_t* Pass(std::deque<wxString>&, const wchar_t* s) { return s; }
    static const wchar_t* Pass(std::deque<wxString>& held, const char* s)
    {
        held.emplace_back(s);
        return held.back().c_str();
    }
    template <std::size_t N>
    static const wchar_t* Pass(std::deque<wxString>& held, const char (&s)[N]) { return Pass(held, &s[0]); }
    template <std::size_t N>
    static const wchar_t* Pass(std::deque<wxString>&, const wchar_t (&s)[N]) { return s; }
};

inline wxString operator+(const wxString& a, const wxString& b)
{
    wxString s(a);
    s.append(b);
    return s;
}
inline wxString operator+(const wxString& a, const char* b) { return a + wxString(b); }
inline wxString operator+(const char* a, const wxString& b) { return wxString(a) + b; }
inline wxString operator+(const wxString& a, const wchar_t* b) { return a + wxString(b); }
inline wxString operator+(const wchar_t* a, const wxString& b) { return wxString(a) + b; }
inline wxString operator+(const wxString& a, wxUniChar b) { return a + wxString(b); }
