// Writing a result file so that a failed or interrupted write never leaves a
// truncated file where a good one was.
#pragma once

#include <cstddef>

#include <wx/string.h>

/// Writes `size` bytes to a new file beside `path` and renames it into place.
/// On failure nothing at `path` changes, the new file is removed, and
/// `error` (when given) says why.
bool ReplaceFile(const wxString& path, const char* data, std::size_t size, wxString* error);
