// Each picture module on arbitrary bytes, as the input part calls it. The
// modules are those of the format table's formats read by a module, in the
// table's order, opened from where the build put them (or, for a format
// built into the programs, its decoder as its record names it). The first byte
// picks the module and the way it is asked (see Choice below), the rest is
// the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "formats/format_table.h"
#include "picture_module.h"

namespace {

// Small enough that every input decodes in a moment.
constexpr std::uint64_t kMaxPixels = 1 << 20;

struct Module {
    const char* file;
    MurgleDecodePictureFn decode = nullptr;
};

std::vector<Module>& Modules()
{
    static std::vector<Module> modules = [] {
        std::vector<Module> found;
        for (const PictureFormat* format : PictureFormats())
            if (format->readBy == ReadBy::Module && (format->module || format->decode))
                found.push_back({format->module, format->decode});
        if (found.empty()) {
            std::fprintf(stderr, "the format table names no module\n");
            std::abort();
        }
        return found;
    }();
    return modules;
}

MurgleDecodePictureFn Opened(Module& module)
{
    if (!module.decode) {
        const std::string path = std::string(MURGLE_MODULE_BUILD_DIR) + "/" + module.file;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library) module.decode = reinterpret_cast<MurgleDecodePictureFn>(dlsym(library, MURGLE_DECODE_PICTURE_SYMBOL));
        if (!module.decode) {
            std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), dlerror());
            std::abort();
        }
    }
    return module.decode;
}

// The first byte: bit 2 asks for the picture upright rather than as stored,
// bit 3 for a drawing at a small size rather than its own; the other bits,
// read as one number (bits 0 and 1 low, bits 4 to 7 above them), pick the
// module, counted round the modules. The inputs kept under corpus/ start
// with the byte of the module they were found for.
struct Choice {
    explicit Choice(std::uint8_t byte)
        : module(((byte & 3u) | ((byte >> 4) << 2)) % Modules().size()), upright((byte >> 2) & 1),
          smallDrawing((byte & 8) != 0)
    {
    }
    std::size_t module;
    int upright;
    bool smallDrawing;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const Choice choice(data[0]);
    const MurgleDecodePictureFn decode = Opened(Modules()[choice.module]);
    // No render budget: a drawing asked at its own size is rendered at it.
    const MurglePictureRequest request = {data + 1, size - 1, kMaxPixels, choice.upright,
                                          choice.smallDrawing ? 100u : 0u, choice.smallDrawing ? 60u : 0u, 0};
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
