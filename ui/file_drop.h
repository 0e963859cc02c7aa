// Picture files dropped on the main window: opened as Open New Image opens
// a chosen file. The preview pane refuses drops itself and hands the
// dropped file's address to the window (see BrowserControl).
#pragma once

#include <functional>
#include <utility>

#include <wx/dnd.h>
#include <wx/event.h>

class PictureDropTarget : public wxFileDropTarget {
public:
    /// `running` tells whether a run lasts; `open` opens the dropped files,
    /// called from `window`'s queue once the drop is over.
    PictureDropTarget(wxEvtHandler* window, std::function<bool()> running,
                      std::function<void(const wxArrayString&)> open)
        : window_(window), running_(std::move(running)), open_(std::move(open))
    {
    }

    /// No drop while a run lasts: the pointer shows it is refused.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    /// Opens the first file once the drop is over (several: a note says so).
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    wxEvtHandler* window_;
    std::function<bool()> running_;
    std::function<void(const wxArrayString&)> open_;
};
