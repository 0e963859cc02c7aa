// The XHTML page that shows converted text: a header line, the text as its
// body line, and a footer line, each ended by CR LF, in UTF-8 without BOM.
#pragma once

#include <string>

#include <wx/string.h>

struct TextSetting;

/// The document's lines, without their line ends. With a text setting the
/// page names that font first, at the size and line height the text was
/// made for, without kerning or wrapping, so that it renders as modelled.
wxString PreviewHeader(int fontSize, const TextSetting* font = nullptr);
extern const wxString kPreviewFooter;

/// The whole document as the bytes of the file.
std::string BuildPreviewDocument(const wxString& body, int fontSize, const TextSetting* font = nullptr);

/// The same for a body already in UTF-8.
std::string BuildPreviewDocumentUtf8(const std::string& body, int fontSize, const TextSetting* font = nullptr);
