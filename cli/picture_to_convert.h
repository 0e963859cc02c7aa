// The converter's preparation: the column count that fits --max-length,
// the prepared picture's size held to --max-pixels, and the size a drawing
// is rendered at.
#pragma once

#include <wx/string.h>

#include "cli_options.h"
#include "exit_status.h"
#include "extra_formats.h"
#include "picture.h"

/// Sets options.prepare.columns to the largest count whose finished text is
/// at most options.maxLength long (0 for the picture's own size when that
/// fits). Returns kOk, or kTooLong with `error` set.
int FitColumnsToLength(const Picture& loaded, CliOptions& options, wxString& error);

/// Empty, or why the picture the options ask for is too large to make.
wxString PreparedSizeError(int loadedWidth, int loadedHeight, const CliOptions& options);

/// When the options scale every picture to a size they set (--columns,
/// --rows, without --max-length): the size a drawing is rendered at, from
/// its own size, which is the size it would be scaled to. Else empty.
DrawingSize DrawingSizeFor(const CliOptions& options);

/// The text as written: with plain line breaks when asked.
std::u32string FinishedText(const std::u32string& text, const CliOptions& options);
