#include "run_status.h"

#include <cstdio>

const wxString kConversionErrorCaption = wxS("Error during Conversion");

wxString WorkingStatusText(const RunProgress& progress)
{
    // Formatted narrow: the window sets this after every cell, and the wide
    // formatter costs several times as much for the same text.
    char text[128];
    std::snprintf(text, sizeof text, "Working: %i%% - %.0f of %.0f Chars are Murgles.", progress.percent,
                  progress.markTotal, progress.charTotal);
    return wxString::FromAscii(text);
}

wxString FinishedStatusText(double markTotal, double charTotal)
{
    // The totals are whole counts, written as such however large they grow.
    return wxString::Format(wxS("Finished: 100%% - %.0f of %.0f Chars are Murgles. %.0f Root-Characters."),
                            markTotal, charTotal, charTotal - markTotal);
}

wxString StoppedStatusText(bool cancelled, int percent, int rowsDone, int rowCount)
{
    return wxString::Format(wxS("%s at %i %%: %i of %i rows"), cancelled ? wxS("Cancelled") : wxS("Stopped"),
                            percent, rowsDone, rowCount);
}
