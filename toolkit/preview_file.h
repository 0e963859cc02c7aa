// Writing a preview document to a new temporary file for the browser pane.
#pragma once

#include <wx/string.h>

struct TextSetting;

/// Prefix of every preview file's name in the temporary directory.
extern const wxString kPreviewFilePrefix;

/// Writes the document for `body` to a new temporary file named from
/// kPreviewFilePrefix and returns its path; an empty path when it could not
/// be written (the reason is logged). The caller removes the file. With a
/// text setting the document names that font.
wxString WritePreviewFile(const wxString& body, int fontSize, const TextSetting* font = nullptr);
