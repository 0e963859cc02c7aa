// The text's UTF-8, against the toolkit's own conversion: characters of
// every encoded length, at the edges of each, appended to text already there;
// and back to code points, refusing what is not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include <wx/string.h>

#include "toolkit_text.h"
#include "utf8_text.h"

namespace {

wxString FromCodePoints(std::initializer_list<wxUniChar::value_type> points)
{
    wxString text;
    for (auto c : points) text += wxUniChar(c);
    return text;
}

// Longer than the pieces the text is encoded in, each length of character
// falling across the pieces' edges.
wxString LongMix()
{
    wxString text;
    const wxUniChar::value_type points[] = {'.', 0x0300, 0x20AC, 0x1F600, 0xA0};
    for (int i = 0; i < 3 * 4096 + 7; ++i) text += wxUniChar(points[(i * 7 + i / 5) % 5]);
    return text;
}

// Every code point of one and two bytes, each encoded its own way.
wxString EveryPointBelow0800()
{
    wxString text;
    for (wxUniChar::value_type c = 1; c < 0x800; ++c) text += wxUniChar(c);
    return text;
}

TEST(Utf8Text, EveryEncodedLengthAsTheToolkitEncodesIt)
{
    const wxString cases[] = {
        wxString(),
        wxString("."),
        FromCodePoints({'.', 0x0300, 0x036F, '<', 'b', 'r', '/', '>', '.', 0x0489}),
        FromCodePoints({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF, 0x7F}),
        FromCodePoints({0x1F600, '.', 0x20AC, 0x0301}),
        LongMix(),
        EveryPointBelow0800(),
    };
    for (const wxString& text : cases) {
        SCOPED_TRACE(text.Left(20).utf8_string());
        const wxScopedCharBuffer expected = text.utf8_str();
        const std::u32string points = RunTextFrom(text);
        EXPECT_EQ(ToUtf8(points), std::string(expected.data(), expected.length()));
        std::string appended = "ab\xC3\xA9";
        AppendUtf8(appended, points);
        EXPECT_EQ(appended, "ab\xC3\xA9" + std::string(expected.data(), expected.length()));
        EXPECT_EQ(FromUtf8(ToUtf8(points)), points);
    }
}

// Bytes that are not UTF-8 give no text at all: a family name read so is
// never half decoded.
TEST(Utf8Text, BytesThatAreNotUtf8GiveNoText)
{
    const char* cases[] = {
        "\x80",              // a continuation byte alone
        "a\xC3",             // a sequence cut short
        "\xC0\xAE",          // "." in two bytes
        "\xE0\x80\xAE",      // and in three
        "\xED\xA0\x80",      // a UTF-16 surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xFF",              // no lead byte at all
        "\xC3(",             // a lead byte without its continuation
    };
    for (const char* bytes : cases) {
        EXPECT_EQ(FromUtf8(bytes), std::u32string()) << bytes;
    }
}

}  // namespace
