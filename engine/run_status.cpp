#include "run_status.h"

#include <cstdio>

const char kConversionErrorCaption[] = "Error during Conversion";

std::string WorkingStatusText(const RunProgress& progress)
{
    // Formatted into a buffer on the stack: the window sets this after
    // every cell.
    char text[128];
    std::snprintf(text, sizeof text, "Working: %i%% - %.0f of %.0f Chars are Murgles.", progress.percent,
                  progress.markTotal, progress.charTotal);
    return text;
}

std::string FinishedStatusText(double markTotal, double charTotal)
{
    // The totals are whole counts, written as such however large they grow.
    char text[192];
    std::snprintf(text, sizeof text, "Finished: 100%% - %.0f of %.0f Chars are Murgles. %.0f Root-Characters.",
                  markTotal, charTotal, charTotal - markTotal);
    return text;
}

std::string StoppedStatusText(bool cancelled, int percent, int rowsDone, int rowCount)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s at %i %%: %i of %i rows", cancelled ? "Cancelled" : "Stopped", percent,
                  rowsDone, rowCount);
    return text;
}
