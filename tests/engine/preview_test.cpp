// The preview document, byte for byte, and its temporary file.
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "preview_document.h"
#include "preview_file.h"
#include "text_setting.h"
#include "toolkit_text.h"

namespace {

// Compares the preview page with its exact expected bytes, first as a string built in memory and
// then as read back from a temporary file. This header is the page's first line when no text
// setting is passed; the body and the closing tags follow as two more lines. With a setting, the
// expected page is derived from the header for that setting without letter spacing, so a
// difference points at the spacing declaration alone.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/> </head>  <body "
    "style=\"font-family:Verdana;font-size:6px;\"><font size=\"2\">";

TEST(PreviewDocument, ThreeCrLfLinesInUtf8WithoutBom)
{
    const struct {
        std::u32string body;
        std::string bodyBytes;
    } cases[] = {
        {U"", ""},
        {U".\u0300", "\x2E\xCC\x80"},
        {U"\u00A0\u0338<br/>", "\xC2\xA0\xCC\xB8<br/>"},
        {U"\u20AC\U0001F600", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
    };
    // An empty body still takes up its own line, so the page keeps three line ends.
    for (const auto& c : cases)
        EXPECT_EQ(BuildPreviewDocument(c.body, 2), kHeader + "\r\n" + c.bodyBytes + "\r\n</font></body></html>\r\n");
}

TEST(PreviewDocument, AFontsPageSetsItsLetterSpacingOnlyWhenThereIsOne)
{
    const TextSetting own{"FreeSerif", 16, 16, 13, 4.0};
    const std::string ownHeader = PreviewHeader(2, &own);
    const std::string settingStart = "font-size:16px;line-height:16px;";
    // The loop below inserts at the place where settingStart is found. Were it missing, npos plus
    // the length would wrap round to a small, wrong position, so the test ends here instead.
    ASSERT_NE(ownHeader.find(settingStart + "font-kerning:none;"), std::string::npos) << ownHeader;
    const struct {
        double spacing;
        std::string declaration;  // empty: the font's own page
    } cases[] = {
        {0, ""},
        {-0.2162, "letter-spacing:-0.2162px;"},
        {0.3, "letter-spacing:0.3000px;"},
        {1.0 / 3, "letter-spacing:0.3333px;"},
    };
    // Spacing is written with four decimals, so 1/3 becomes 0.3333px, and goes between line-height
    // and font-kerning. Zero must leave the header unchanged.
    for (const auto& c : cases) {
        TextSetting run = own;
        run.letterSpacingPx = c.spacing;
        std::string expected = ownHeader;
        expected.insert(expected.find(settingStart) + settingStart.size(), c.declaration);
        EXPECT_EQ(PreviewHeader(2, &run), expected) << c.spacing;
        EXPECT_EQ(BuildPreviewDocument(U".", 2, &run), expected + "\r\n.\r\n</font></body></html>\r\n") << c.spacing;
    }
}

TEST(PreviewFile, NewTemporaryFileWithThePrefixHoldsTheDocument)
{
    const wxString body = wxString(".") + wxChar(0x0361) + "<br/>";
    const wxString first = WritePreviewFile(body, 2);
    const wxString second = WritePreviewFile(body, 2);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(wxFileName(first).GetFullName().StartsWith(kPreviewFilePrefix));
    // Both paths go through wxFileName, so a different spelling of the same directory, such as a
    // trailing separator, does not matter.
    EXPECT_EQ(wxFileName(first).GetPath(), wxFileName(wxFileName::GetTempDir(), "").GetPath());
    // Binary mode keeps the CR LF pairs as they are on disk; text mode on Windows would turn them
    // into LF.
    wxFFile file(first, "rb");
    wxString unused;
    std::string bytes(static_cast<std::size_t>(file.Length()), '\0');
    file.Read(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, BuildPreviewDocument(RunTextFrom(body), 2));
    // Windows does not normally delete a file that is still open, so it is closed before removal.
    file.Close();
    EXPECT_TRUE(wxRemoveFile(first));
    EXPECT_TRUE(wxRemoveFile(second));
}

}  // namespace
