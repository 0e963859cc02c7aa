// Each picture module on arbitrary bytes, as the input part calls it: the
// first byte picks the module (WebP, AVIF, HEIF, SVG), the rest is the file.
// The modules are opened from where the build put them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "picture_module.h"

namespace {

// Small enough that every input decodes in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

const char* const kModules[] = {MURGLE_WEBP_MODULE, MURGLE_AVIF_MODULE, MURGLE_HEIF_MODULE, MURGLE_SVG_MODULE};

MurgleDecodePictureFn Module(int index)
{
    static MurgleDecodePictureFn opened[4];
    if (!opened[index]) {
        void* library = dlopen(kModules[index], RTLD_NOW | RTLD_LOCAL);
        if (library) opened[index] = reinterpret_cast<MurgleDecodePictureFn>(dlsym(library, MURGLE_DECODE_PICTURE_SYMBOL));
        if (!opened[index]) {
            std::fprintf(stderr, "cannot open %s: %s\n", kModules[index], dlerror());
            std::abort();
        }
    }
    return opened[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const MurgleDecodePictureFn decode = Module(data[0] & 3);
    // Upright or as stored, and a drawing at its own size or at a small one.
    const MurglePictureRequest request = {data + 1, size - 1, kMaxPixels, (data[0] >> 2) & 1,
                                          (data[0] & 8) ? 100u : 0u, (data[0] & 8) ? 60u : 0u};
    MurglePicture picture = {};
    const int status = decode(&request, &picture);
    if (status == kMurglePictureOk) {
        // Every pixel must be there: read them all.
        unsigned sum = 0;
        const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 4;
        if (!picture.rgba || picture.width == 0 || picture.height == 0 ||
            std::uint64_t(picture.width) * picture.height > kMaxPixels) std::abort();
        for (std::size_t i = 0; i < bytes; ++i) sum += picture.rgba[i];
        if (sum == 0xFFFFFFFFu) std::puts("");
    }
    std::free(picture.rgba);
    return 0;
}
