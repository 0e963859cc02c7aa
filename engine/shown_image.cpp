/*
 * Recolours the pixels a mask hides, in a copy of the image.
 */
#include "shown_image.h"

wxImage AsShownInWindow(const wxImage& loaded)
{
    if (!loaded.IsOk() || !loaded.HasMask()) return loaded;
    // Copying a wxImage by assignment shares its pixels; Copy() duplicates them, so writing
    // through GetData() leaves the caller's image unchanged.
    wxImage shown = loaded.Copy();
    const unsigned char r = loaded.GetMaskRed(), g = loaded.GetMaskGreen(), b = loaded.GetMaskBlue();
    unsigned char* p = shown.GetData();
    const long pixels = static_cast<long>(shown.GetWidth()) * shown.GetHeight();
    for (long i = 0; i < pixels; ++i, p += 3)
        if (p[0] == r && p[1] == g && p[2] == b) {
            p[0] = kShownMaskRed;
            p[1] = kShownMaskGreen;
            p[2] = kShownMaskBlue;
        }
    shown.SetMaskColour(kShownMaskRed, kShownMaskGreen, kShownMaskBlue);
    return shown;
}
