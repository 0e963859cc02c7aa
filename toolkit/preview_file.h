// Writing a preview document to a new temporary file for the browser pane.
#pragma once

#include <wx/string.h>

/// Prefix of every preview file's name in the temporary directory.
extern const wxString kPreviewFilePrefix;

/// Writes the document for `body` to a new temporary file named from
/// kPreviewFilePrefix and returns its path; an empty path when it could not
/// be written (the reason is logged). The caller removes the file.
wxString WritePreviewFile(const wxString& body, int fontSize);
