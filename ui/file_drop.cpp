#include "file_drop.h"

wxDragResult PictureDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed)
{
    if (running_()) return wxDragNone;
    return wxFileDropTarget::OnDragOver(x, y, proposed);
}

bool PictureDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty() || running_()) return false;
    // The drop ends first: a run inside the toolkit's drop handler would hold
    // the drag (and the other program's pointer) until it is done.
    window_->CallAfter([open = open_, files] { open(files); });
    return true;
}
