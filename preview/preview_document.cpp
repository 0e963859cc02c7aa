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

std::string BuildPreviewDocument(const wxString& body, int fontSize)
{
    static const char kLineEnd[] = "\r\n";
    std::string document = ToUtf8(PreviewHeader(fontSize));
    document += kLineEnd;
    AppendUtf8(document, body);
    document += kLineEnd;
    document += kPreviewFooter.utf8_string();
    document += kLineEnd;
    return document;
}
