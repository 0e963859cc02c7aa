// The window's fit of the characters per row to the For choice's site: the
// converter's fit, made when a run starts, once for a picture and its
// settings, and kept until one of them changes. Its probes convert the
// picture a few times, which takes seconds for a large photograph: they run
// on a thread of their own while the window's thread goes on handling
// events, and the window may stop them.
#pragma once

#include <functional>

#include <wx/image.h>

#include "fit_columns.h"
#include "picture.h"
#include "settings_panel.h"
#include "site_choice.h"

class SiteFitting {
public:
    /// The name the fit's thread goes by while it lasts.
    static constexpr const char* kFitThreadName = "site fit";

    /// What a fit is made for.
    struct Request {
        wxImage picture;             ///< as loaded, before the preparation
        PreparationOptions prepare;  ///< the user's: its characters per row are the most tried
        RunSettings settings;
        const FontCells* font = nullptr;
        SiteRequest site;
    };

    /// Called on the window's thread every few milliseconds while a fit is
    /// made, with the probes finished so far; false stops the fit.
    using Pump = std::function<bool(int probesDone)>;

    /// The fit kept for `request`; null when none was made for it.
    const ColumnFit* Kept(const Request& request) const;
    /// The fit for `request`: kept, or made now on another thread while
    /// `pump` keeps the window going. Null when `pump` stopped it; nothing
    /// is kept then. The caller keeps `request.font` alive until it returns.
    const ColumnFit* Fit(const Request& request, const Pump& pump);

private:
    bool Same(const Request& a, const Request& b) const;

    Request made_;
    ColumnFit fit_;
    bool have_ = false;
    /// The loaded picture as the fit reads it, converted once for it.
    wxImage converted_;
    Picture picture_;
};
