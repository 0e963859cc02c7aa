// The window's settings and run state: what the run reads, which the
// window's controls write, and what the window keeps of its own.
#pragma once

#include <wx/string.h>

#include "conversion_settings.h"

struct WindowSettings : ConversionSettings {
    /// The run asks for a file first while this is set.
    bool askForImage = true;
    /// The last run's text as the window holds it, to show, copy, save and
    /// measure: taken from the run's own text when a run ends.
    wxString runText;

    WindowSettings() = default;
    /// The run's settings given anew: the window's own start over too.
    WindowSettings& operator=(const ConversionSettings& run)
    {
        *this = WindowSettings();
        static_cast<ConversionSettings&>(*this) = run;
        return *this;
    }
};

/// The one instance the window works with.
extern WindowSettings conversionSettings;
