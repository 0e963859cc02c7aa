// The toolkit module: the toolkit's own readers behind a plain interface.
#include <mutex>

#include <wx/image.h>

#include "image_input.h"
#include "toolkit_module.h"

extern "C" __attribute__((visibility("default"))) void MurgleReadWithToolkit(const unsigned char* bytes,
                                                                             std::size_t size,
                                                                             std::uint64_t maxPixels, int upright,
                                                                             const MurgleToolkitResult* result)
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
    const LoadedImage loaded =
        LoadImageData(bytes, size, maxPixels, upright ? Orientation::Upright : Orientation::AsStored);
    const wxImage& image = loaded.image;
    if (!image.IsOk()) {
        const InputError& error = loaded.error;
        result->error(result->context, static_cast<int>(error.what), error.message.c_str(), error.width,
                      error.height, error.limit, error.callersLimit);
        return;
    }
    result->note(result->context, loaded.note.utf8_str());
    unsigned char mask[3] = {0, 0, 0};
    if (image.HasMask()) {
        mask[0] = image.GetMaskRed();
        mask[1] = image.GetMaskGreen();
        mask[2] = image.GetMaskBlue();
    }
    result->picture(result->context, static_cast<std::uint32_t>(image.GetWidth()),
                    static_cast<std::uint32_t>(image.GetHeight()), image.GetData(),
                    image.HasAlpha() ? image.GetAlpha() : nullptr, image.HasMask(), mask);
}
