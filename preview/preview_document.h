// The XHTML page that shows converted text: a header line, the text as its
// body line, and a footer line, each ended by CR LF, in UTF-8 without BOM.
#pragma once

#include <string>

struct TextSetting;

/// The document's lines, without their line ends, in UTF-8. With a text
/// setting the page names that font first, at the size and line height the
/// text was made for, without kerning or wrapping, so that it renders as
/// modelled.
std::string PreviewHeader(int fontSize, const TextSetting* font = nullptr);
extern const char kPreviewFooter[];

/// The whole document as the bytes of the file.
std::string BuildPreviewDocument(const std::u32string& body, int fontSize, const TextSetting* font = nullptr);

/// The same for a body already in UTF-8.
std::string BuildPreviewDocumentUtf8(const std::string& body, int fontSize, const TextSetting* font = nullptr);
