// Steps the window benchmarks share: the median of their rounds, and
// driving the window as the user would (handling its events until a
// condition holds, clicking a button by its name).
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Handles the window's events until `done`.
inline void Pump(const std::function<bool()>& done)
{
    while (!done()) {
        wxYield();
        wxMilliSleep(5);
    }
}

/// Clicks the button named `name` in `frame`.
inline void Click(wxWindow* frame, const char* name)
{
    wxWindow* button = wxWindow::FindWindowByName(name, frame);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}
