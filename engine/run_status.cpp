#include "run_status.h"

const wxString kConversionErrorCaption = wxS("Error during Conversion");

wxString WorkingStatusText(const RunProgress& progress)
{
    return wxString::Format(wxS("Working: %i%% - %g of %g Chars are Murgles."), progress.percent,
                            progress.markTotal, progress.charTotal);
}

wxString FinishedStatusText(double markTotal, double charTotal)
{
    return wxString::Format(wxS("Finished: 100%% - %g of %g Chars are Murgles. %g Root-Characters."),
                            markTotal, charTotal, charTotal - markTotal);
}
