// The application object: finds and starts the browser engine, then opens
// the main window.
#pragma once

#include <wx/app.h>

class MurgleImgApp : public wxApp {
public:
    /// Shows the main window; false (after telling the user) when the
    /// browser engine directory cannot be found.
    bool OnInit() override;
};

wxDECLARE_APP(MurgleImgApp);
