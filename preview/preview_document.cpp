#include "preview_document.h"

#include <cmath>
#include <cstdio>

#include "text_setting.h"
#include "utf8_text.h"

const char kPreviewFooter[] = "</font></body></html>";

namespace {

// A family name as a CSS string inside an XML attribute.
std::string QuotedFamily(const std::string& family)
{
    std::u32string quoted = U"'";
    for (const char32_t c : FromUtf8(family)) {
        if (c == U'\\' || c == U'\'' || c == U'"' || c == U'<' || c == U'>' || c == U'&' || c < 0x20) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\%x ", static_cast<unsigned>(c));
            for (const char* p = escape; *p; ++p) quoted += static_cast<char32_t>(*p);
        } else {
            quoted += c;
        }
    }
    return ToUtf8(quoted + U"'");
}

// The declaration, the document type and the head, as every page has them.
const char kDocumentStart[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
    "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/> </head>  ";

}  // namespace

std::string PreviewHeader(int fontSize, const TextSetting* font)
{
    char body[192];
    if (font) {
        // Letter-spacing widens (or narrows) each cluster, root and marks
        // together, to the picture's proportions; a page without it is as
        // it always was. Written in ten-thousandths of a pixel with whole
        // numbers only: the C library's %f follows the locale, and a window
        // whose toolkit set the desktop's would write a decimal comma.
        char spacing[48] = "";
        if (font->letterSpacingPx != 0) {
            const long long units = std::llround(font->letterSpacingPx * 10000);
            const unsigned long long size = static_cast<unsigned long long>(units < 0 ? -units : units);
            std::snprintf(spacing, sizeof spacing, "letter-spacing:%s%llu.%04llupx;", units < 0 ? "-" : "",
                          size / 10000, size % 10000);
        }
        std::snprintf(body, sizeof body,
                      ";font-size:%dpx;line-height:%dpx;%sfont-kerning:none;white-space:nowrap;\"><font>",
                      font->sizePx, font->lineHeightPx, spacing);
        return kDocumentStart + std::string("<body style=\"font-family:") + QuotedFamily(font->family) +
               ",Verdana" + body;
    }
    std::snprintf(body, sizeof body, "<body style=\"font-family:Verdana;font-size:6px;\"><font size=\"%i\">",
                  fontSize);
    return kDocumentStart + std::string(body);
}

namespace {

const char kLineEnd[] = "\r\n";

std::string DocumentHead(int fontSize, const TextSetting* font)
{
    return PreviewHeader(fontSize, font) + kLineEnd;
}

void AppendFoot(std::string& document)
{
    document += kLineEnd;
    document += kPreviewFooter;
    document += kLineEnd;
}

}  // namespace

std::string BuildPreviewDocument(const std::u32string& body, int fontSize, const TextSetting* font)
{
    std::string document = DocumentHead(fontSize, font);
    AppendUtf8(document, body);
    AppendFoot(document);
    return document;
}

std::string BuildPreviewDocumentUtf8(const std::string& body, int fontSize, const TextSetting* font)
{
    std::string document = DocumentHead(fontSize, font);
    document += body;
    AppendFoot(document);
    return document;
}
