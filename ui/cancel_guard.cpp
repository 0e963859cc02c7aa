#include "cancel_guard.h"

#include <wx/settings.h>

std::chrono::milliseconds CancelGuard::Interval()
{
    // GTK's own default when the desktop gives none.
    const int desktop = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return std::chrono::milliseconds(desktop > 0 ? desktop : 400);
}
