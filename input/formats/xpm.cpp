// XPM: a picture written as C source, read by the toolkit's handler alone.
#include <wx/gdicmn.h>

#include "picture_format.h"

const PictureFormat& XpmFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "XPM";
        f.toolkitType = wxBITMAP_TYPE_XPM;
        f.extensions = "xpm";
        f.mimeTypes = "image/x-xpixmap";
        return f;
    }();
    return format;
}
