#include "preview_document.h"

#include <wx/intl.h>

#include "utf8_text.h"

const wxString kPreviewFooter = wxS("</font></body></html>");

wxString PreviewHeader(int fontSize)
{
    const wxString header =
        wxS("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
            "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/> </head>  "
            "<body style=\"font-family:Verdana;font-size:6px;\">"
            "<font size=\"%i\">");
    return wxString::Format(wxGetTranslation(header), fontSize);
}

namespace {

const char kLineEnd[] = "\r\n";

std::string DocumentHead(int fontSize)
{
    return ToUtf8(PreviewHeader(fontSize)) + kLineEnd;
}

void AppendFoot(std::string& document)
{
    document += kLineEnd;
    document += kPreviewFooter.utf8_string();
    document += kLineEnd;
}

}  // namespace

std::string BuildPreviewDocument(const wxString& body, int fontSize)
{
    std::string document = DocumentHead(fontSize);
    AppendUtf8(document, body);
    AppendFoot(document);
    return document;
}

std::string BuildPreviewDocumentUtf8(const std::string& body, int fontSize)
{
    std::string document = DocumentHead(fontSize);
    document += body;
    AppendFoot(document);
    return document;
}
