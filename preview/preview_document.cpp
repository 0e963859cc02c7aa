#include "preview_document.h"

#include <wx/intl.h>

#include "text_setting.h"
#include "utf8_text.h"

const wxString kPreviewFooter = wxS("</font></body></html>");

namespace {

// A family name as a CSS string inside an XML attribute.
wxString QuotedFamily(const std::string& family)
{
    wxString quoted = "'";
    for (const wxUniChar c : wxString::FromUTF8(family)) {
        if (c == '\\' || c == '\'' || c == '"' || c == '<' || c == '>' || c == '&' || c < 0x20)
            quoted += wxString::Format("\\%x ", static_cast<unsigned>(c.GetValue()));
        else
            quoted += c;
    }
    return quoted + "'";
}

// The declaration, the document type and the head, as every page has them.
const wxString kDocumentStart =
    wxS("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
        "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/> </head>  ");

}  // namespace

wxString PreviewHeader(int fontSize, const TextSetting* font)
{
    if (font) {
        return kDocumentStart +
               wxString::Format("<body style=\"font-family:%s,Verdana;font-size:%dpx;line-height:%dpx;"
                                "font-kerning:none;white-space:nowrap;\"><font>",
                                QuotedFamily(font->family), font->sizePx, font->lineHeightPx);
    }
    const wxString header = kDocumentStart + wxS("<body style=\"font-family:Verdana;font-size:6px;\"><font size=\"%i\">");
    return wxString::Format(wxGetTranslation(header), fontSize);
}

namespace {

const char kLineEnd[] = "\r\n";

std::string DocumentHead(int fontSize, const TextSetting* font)
{
    return ToUtf8(PreviewHeader(fontSize, font)) + kLineEnd;
}

void AppendFoot(std::string& document)
{
    document += kLineEnd;
    document += kPreviewFooter.utf8_string();
    document += kLineEnd;
}

}  // namespace

std::string BuildPreviewDocument(const wxString& body, int fontSize, const TextSetting* font)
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
