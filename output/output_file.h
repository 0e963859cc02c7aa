// Writing a result file so that a failed or interrupted write never leaves a
// truncated file where a good one was, nor a temporary file beside it.
#pragma once

#include <cstddef>

#include <wx/string.h>

/// Writes `size` bytes to a new file beside `path` and renames it into place.
/// On failure nothing at `path` changes, the new file is removed, and
/// `error` (when given) says why. A symbolic link is followed, and what is
/// not a regular file (a device such as /dev/null, a pipe) is written in place.
bool ReplaceFile(const wxString& path, const char* data, std::size_t size, wxString* error);

/// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file being written
/// before they end the program as they would have. Signals that are ignored
/// (as for a job started with nohup) stay ignored.
void RemoveTemporaryFileOnSignals();
