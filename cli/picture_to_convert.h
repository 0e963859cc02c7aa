// The converter's preparation: the column count that fits --max-length,
// and the prepared picture's size held to --max-pixels.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "cli_options.h"

/// Exit status when even the fewest columns give too long a text.
constexpr int kTooLongStatus = 5;

/// Sets options.prepare.columns to the largest count whose finished text is
/// at most options.maxLength long (0 for the picture's own size when that
/// fits). Returns 0, or kTooLongStatus with `error` set.
int FitColumnsToLength(const wxImage& loaded, CliOptions& options, wxString& error);

/// Empty, or why the picture the options ask for is too large to make.
wxString PreparedSizeError(const wxImage& loaded, const CliOptions& options);

/// The text as written: with plain line breaks when asked.
wxString FinishedText(const wxString& runText, const CliOptions& options);
