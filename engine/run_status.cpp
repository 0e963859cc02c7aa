#include "run_status.h"

#include <cstdio>

const wxString kConversionErrorCaption = wxS("Error during Conversion");

wxString WorkingStatusText(const RunProgress& progress)
{
    // Formatted narrow: the window sets this after every cell, and the wide
    // formatter costs several times as much for the same text.
    char text[128];
    std::snprintf(text, sizeof text, "Working: %i%% - %g of %g Chars are Murgles.", progress.percent,
                  progress.markTotal, progress.charTotal);
    return wxString::FromAscii(text);
}

wxString FinishedStatusText(double markTotal, double charTotal)
{
    return wxString::Format(wxS("Finished: 100%% - %g of %g Chars are Murgles. %g Root-Characters."),
                            markTotal, charTotal, charTotal - markTotal);
}
