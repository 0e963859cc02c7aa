// The text's UTF-8, against the toolkit's own conversion: characters of
// every encoded length, at the edges of each, appended to text already there.
#include <gtest/gtest.h>

#include <string>

#include <wx/string.h>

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

TEST(Utf8Text, EveryEncodedLengthAsTheToolkitEncodesIt)
{
    const wxString cases[] = {
        wxString(),
        wxString("."),
        FromCodePoints({'.', 0x0300, 0x036F, '<', 'b', 'r', '/', '>', '.', 0x0489}),
        FromCodePoints({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF, 0x7F}),
        FromCodePoints({0x1F600, '.', 0x20AC, 0x0301}),
        LongMix(),
    };
    for (const wxString& text : cases) {
        SCOPED_TRACE(text.Left(20).utf8_string());
        const wxScopedCharBuffer expected = text.utf8_str();
        EXPECT_EQ(ToUtf8(text), std::string(expected.data(), expected.length()));
        std::string appended = "ab\xC3\xA9";
        AppendUtf8(appended, text);
        EXPECT_EQ(appended, "ab\xC3\xA9" + std::string(expected.data(), expected.length()));
    }
}

}  // namespace
