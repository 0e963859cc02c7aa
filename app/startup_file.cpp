/*
 * Takes the first argument, or the one after a leading "--", as the picture to open, and queues
 * the opening on the frame with a copy of the path.
 */
#include "startup_file.h"

#include <wx/filename.h>

#include "murgleimg_frame.h"

wxString StartupFile(const wxArrayString& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        wxString name = arguments[i];
        if (name == wxS("--")) {
            if (i + 1 == arguments.size()) return wxString();
            // A "-" taken here is a file of that name, not standard input.
            name = arguments[i + 1];
        } else if (name == wxS("-")) {
            return name;  // standard input, read whole
        }
        if (name.empty()) return wxString();
        wxFileName path(name);
        path.MakeAbsolute();
        return path.GetFullPath();
    }
    return wxString();
}

void OpenStartupFile(MurgleImgFrame* frame, const wxArrayString& arguments)
{
    const wxString path = StartupFile(arguments);
    if (path.empty()) return;
    frame->CallAfter([frame, path] { frame->OpenPictureFile(path); });
}
