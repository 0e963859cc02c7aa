/*
 * Repaints a masked image's hidden pixels in a copy; others pass through.
 */
#include "shown_image.h"

wxImage AsShownInWindow(const wxImage& loaded)
{
    if (!loaded.IsOk() || !loaded.HasMask()) return loaded;
    // Plain wxImage copies share pixels, so painting one would alter `loaded`.
    wxImage shown = loaded.Copy();
    PaintHiddenPixels(shown.GetData(), static_cast<std::size_t>(shown.GetWidth()) * shown.GetHeight(),
                      loaded.GetMaskRed(), loaded.GetMaskGreen(), loaded.GetMaskBlue());
    shown.SetMaskColour(kShownMaskRed, kShownMaskGreen, kShownMaskBlue);
    return shown;
}
