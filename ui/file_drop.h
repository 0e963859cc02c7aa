// Picture files dropped on the main window: opened as Open New Image opens
// a chosen file. The preview pane refuses drops itself and hands the
// dropped file's address to the window (see BrowserControl).
#pragma once

#include <wx/dnd.h>

class MurgleImgFrame;

class PictureDropTarget : public wxFileDropTarget {
public:
    explicit PictureDropTarget(MurgleImgFrame* frame) : frame_(frame) {}

    /// No drop while a run lasts: the pointer shows it is refused.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    /// Opens the first file once the drop is over (several: a note says so).
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    MurgleImgFrame* frame_;
};
