// Status texts of a conversion, shared by the window and the converter.
#pragma once

#include <wx/string.h>

#include "run_host.h"

/// "Working: ..." after each cell.
wxString WorkingStatusText(const RunProgress& progress);

/// "Finished: 100% ..." at the end of a run, also a stopped one.
wxString FinishedStatusText(double markTotal, double charTotal);

/// Caption of the conversion's error box, and the CLI's error heading.
extern const wxString kConversionErrorCaption;
