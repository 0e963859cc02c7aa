#include "file_drop.h"

#include <wx/filename.h>

#include "murgleimg_frame.h"

wxDragResult PictureDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed)
{
    if (frame_->Running()) return wxDragNone;
    return wxFileDropTarget::OnDragOver(x, y, proposed);
}

bool PictureDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty() || frame_->Running()) return false;
    // The drop ends first: a run inside the toolkit's drop handler would hold
    // the drag (and the other program's pointer) until it is done.
    MurgleImgFrame* frame = frame_;
    frame->CallAfter([frame, files] { frame->OpenDroppedFiles(files); });
    return true;
}
