// The window's fit of the characters per row to the For choice's site: the
// converter's fit, made when a run starts, once for a picture and its
// settings, and kept until one of them changes.
#pragma once

#include <wx/image.h>

#include "fit_columns.h"
#include "picture.h"
#include "settings_panel.h"
#include "site_choice.h"

class SiteFitting {
public:
    /// What a fit is made for.
    struct Request {
        wxImage picture;             ///< as loaded, before the preparation
        PreparationOptions prepare;  ///< the user's: its characters per row are the most tried
        RunSettings settings;
        const FontCells* font = nullptr;
        SiteRequest site;
    };

    /// The fit kept for `request`; null when none was made for it.
    const ColumnFit* Kept(const Request& request) const;
    /// The fit for `request`, made now unless it is kept.
    const ColumnFit& Fit(const Request& request);

private:
    bool Same(const Request& a, const Request& b) const;

    Request made_;
    ColumnFit fit_;
    bool have_ = false;
    /// The loaded picture as the fit reads it, converted once for it.
    wxImage converted_;
    Picture picture_;
};
