// The toolkit module: the toolkit's own readers behind a plain interface.
#include <mutex>

#include <wx/image.h>

#include "image_input.h"
#include "picture_image.h"
#include "toolkit_module.h"

extern "C" __attribute__((visibility("default"))) void MurgleReadWithToolkit(const unsigned char* bytes,
                                                                             std::size_t size,
                                                                             std::uint64_t maxPixels, bool upright,
                                                                             ToolkitRead& out)
{
    static std::once_flag handlers;
    std::call_once(handlers, [] {
        // A program that started the toolkit (the window) has its readers
        // already, and removes them itself.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG)) return;
        // The toolkit adds its bitmap reader when its GUI library starts up,
        // and removes its readers when it shuts down, which a library opened
        // later never does: both are done here, the removal at exit, before
        // the toolkit's own list of readers goes.
        wxImage::InitStandardHandlers();
        wxInitAllImageHandlers();
        static struct RemoveAtExit {
            ~RemoveAtExit() { wxImage::CleanUpHandlers(); }
        } removeAtExit;
    });
    LoadedImage loaded =
        LoadImageData(bytes, size, maxPixels, upright ? Orientation::Upright : Orientation::AsStored);
    if (!loaded.image.IsOk()) {
        out.error = loaded.error;
        return;
    }
    out.note = loaded.note;
    out.picture = PictureFromImage(loaded.image);
}
