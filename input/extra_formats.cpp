/*
 * Recognises WebP, AVIF, HEIF and SVG pictures by their first bytes and decodes them through
 * modules loaded with dlopen at first use. The format found by sniffing picks both a row in the
 * table of modules and a slot in the cache of opened functions, so a caller passes on only a
 * format that was really found. Decoding opens the module, hands it one request and turns its RGBA
 * answer into a wxImage, a size report or an error text. The stream variant first reads the whole
 * input into memory, then takes the same path. The cache is the only state that changes between
 * calls, and a mutex guards it.
 */
#include "extra_formats.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include <wx/stream.h>

#include "image_size.h"
#include "picture_module.h"

namespace {

struct FormatModule {
    const char* name;        ///< as messages name the format
    const char* file;        ///< our module, installed beside the programs
    const char* packages;    ///< the Debian packages of the libraries it is linked against
    const char* extensions;  ///< space separated
};

const FormatModule& ModuleOf(ExtraFormat format)
{
    // The row is the format's value minus one, so the rows must keep the enum's order, and
    // ExtraFormat::None has no row here.
    static const FormatModule modules[] = {
        {"WebP", "murgleimg-webp.so", "libwebp7 libwebpdemux2", "webp"},
        {"AVIF", "murgleimg-avif.so", "libavif15", "avif"},
        {"HEIF", "murgleimg-heif.so", "libheif1", "heic heif"},
        {"SVG", "murgleimg-svg.so", "librsvg2-2", "svg"},
    };
    return modules[static_cast<int>(format) - 1];
}

bool HasBrand(const unsigned char* box, std::size_t size, const char* const* brands)
{
    // The major brand, then the compatible brands after the minor version.
    for (std::size_t at = 8; at + 4 <= size; at += at == 8 ? 8 : 4)
        for (const char* const* brand = brands; *brand; ++brand)
            if (std::memcmp(box + at, *brand, 4) == 0) return true;
    return false;
}

ExtraFormat SniffBrands(const unsigned char* head, std::size_t got)
{
    static const char* const avif[] = {"avif", "avis", nullptr};
    static const char* const hevc[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", nullptr};
    // The container's own brands say nothing of the codec inside.
    static const char* const heif[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", nullptr};
    std::uint32_t boxSize = (std::uint32_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    // A box size below 16, or one reaching past the bytes read, can't bound the search, so the
    // search runs to the end of what was read instead.
    if (boxSize < 16 || boxSize > got) boxSize = static_cast<std::uint32_t>(got);
    // The major brand decides before the compatible ones. With a general major brand such as mif1
    // both tests on 12 bytes fail, and the whole list is searched, AVIF first: mif1 with avif
    // among its compatible brands is AVIF, mif1 without it is HEIF.
    if (HasBrand(head, 12, avif)) return ExtraFormat::Avif;
    if (HasBrand(head, 12, hevc)) return ExtraFormat::Heif;
    if (HasBrand(head, boxSize, avif)) return ExtraFormat::Avif;
    if (HasBrand(head, boxSize, heif)) return ExtraFormat::Heif;
    return ExtraFormat::None;
}

// An XML text whose first kilobytes open an <svg> element.
bool LooksLikeSvg(const unsigned char* head, std::size_t got)
{
    std::size_t at = got >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < got && std::strchr(" \t\r\n", head[at]) && head[at]) ++at;
    if (at >= got || head[at] != '<') return false;
    const std::string text(reinterpret_cast<const char*>(head) + at, got - at);
    return text.find("<svg") != std::string::npos;
}

std::string ExecutableDirectory()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating zero, so the length comes from its return value.
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// The module's decoding function, or why it cannot be had. A module is opened
// once and stays open.
MurgleDecodePictureFn OpenModule(ExtraFormat format, wxString& why)
{
    static std::mutex lock;
    static MurgleDecodePictureFn opened[4];
    const std::lock_guard<std::mutex> hold(lock);
    // A reference into the cache: assigning to it below is what remembers the function. A failure
    // leaves the slot null, so the next call tries again.
    MurgleDecodePictureFn& decode = opened[static_cast<int>(format) - 1];
    if (decode) return decode;

    const FormatModule& module = ModuleOf(format);
    // Beside the program (the build tree, and the window's own folder), or
    // in the window's folder as seen from the converter's bin/.
    const std::string dir = ExecutableDirectory();
    const std::string places[] = {dir + "/" + module.file, dir + "/" MURGLE_MODULES_FROM_BIN "/" + module.file};
    for (const std::string& place : places) {
        // The first place that has the file decides; if it fails to load there, the other place is
        // not tried. Testing for the file first also keeps a missing module apart from one that is
        // there but won't load, which get different messages.
        if (::access(place.c_str(), F_OK) != 0) continue;
        // RTLD_NOW resolves the module's functions here, so a missing one shows up as a load error
        // and not in the middle of a picture.
        void* library = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = wxString::Format("reading %s pictures needs Debian's package %s (apt install %s): %s",
                                   module.name, module.packages, module.packages, ::dlerror());
            return nullptr;
        }
        decode = reinterpret_cast<MurgleDecodePictureFn>(::dlsym(library, MURGLE_DECODE_PICTURE_SYMBOL));
        if (!decode) why = wxString::Format("%s is not a picture module of this program", place);
        return decode;
    }
    why = wxString::Format("reading %s pictures needs this program's module %s, which is not installed beside it "
                           "(it uses Debian's package %s)",
                           module.name, module.file, module.packages);
    return nullptr;
}

// Takes the module's RGBA buffer apart into the toolkit's colour and
// opacity planes; opacity only when the picture has any.
bool ToImage(const MurglePicture& picture, wxImage& image)
{
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    // Both planes come from malloc because wxImage takes them over and releases them with free.
    // The module's own buffer stays with the caller.
    auto* rgb = static_cast<unsigned char*>(std::malloc(count * 3));
    auto* alpha = picture.hasAlpha ? static_cast<unsigned char*>(std::malloc(count)) : nullptr;
    if (!rgb || (picture.hasAlpha && !alpha)) {
        std::free(rgb);
        std::free(alpha);
        return false;
    }
    const unsigned char* from = picture.rgba;
    for (std::size_t i = 0; i < count; ++i, from += 4) {
        // Pixel 2, for example, is read from bytes 8 to 11 and goes to rgb bytes 6 to 8 and alpha
        // byte 2.
        std::memcpy(rgb + i * 3, from, 3);
        if (alpha) alpha[i] = from[3];
    }
    image = wxImage(static_cast<int>(picture.width), static_cast<int>(picture.height), rgb);
    if (alpha) image.SetAlpha(alpha);
    return true;
}

}  // namespace

ExtraFormat SniffExtraFormat(ByteReader& file)
{
    unsigned char head[4096];
    const std::size_t got = file.ReadAt(0, head, sizeof head);
    // The length is tested first, since bytes of head past got were never filled in. Bytes 4 to 7
    // hold the RIFF size and are not compared.
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return ExtraFormat::WebP;
    if (got >= 12 && std::memcmp(head + 4, "ftyp", 4) == 0) return SniffBrands(head, got);
    if (LooksLikeSvg(head, got)) return ExtraFormat::Svg;
    return ExtraFormat::None;
}

wxArrayString ExtraPictureExtensions()
{
    wxArrayString extensions;
    for (ExtraFormat format : {ExtraFormat::WebP, ExtraFormat::Avif, ExtraFormat::Heif, ExtraFormat::Svg})
        for (const wxString& extension : wxSplit(ModuleOf(format).extensions, ' ')) extensions.Add(extension);
    return extensions;
}

ExtraPicture DecodeExtraFormat(ExtraFormat format, const unsigned char* bytes, std::size_t size,
                               std::uint64_t maxPixels, bool upright, std::uint32_t width, std::uint32_t height)
{
    ExtraPicture result;
    const MurgleDecodePictureFn decode = OpenModule(format, result.error);
    if (!decode) return result;
    const MurglePictureRequest request = {bytes, size, maxPixels, upright ? 0 : 1, width, height};
    // Zeroed so that rgba is null, and freeing it below harmless, when the module fails without
    // setting it.
    MurglePicture picture = {};
    const int status = decode(&request, &picture);
    if (status == kMurglePictureOk) {
        if (ToImage(picture, result.image)) result.note = wxString::FromUTF8(picture.message);
        else result.error = "not enough memory to load this image";
    } else if (status == kMurglePictureTooLarge) {
        result.tooLarge = true;
        result.width = picture.width;
        result.height = picture.height;
    } else {
        // The libraries' own reasons may span lines; a failure is told in one.
        result.error = wxString::FromUTF8(picture.message);
        result.error.Replace("\n", " ");
        result.error.Trim();
        // Also covers a message that isn't valid UTF-8, which FromUTF8 turns into an empty string.
        if (result.error.empty()) result.error = "the image data is damaged";
    }
    // Reached whatever the status was; the pixels have been copied by then, so the image doesn't
    // depend on this buffer.
    std::free(picture.rgba);
    return result;
}

ExtraPicture DecodeExtraFormat(ExtraFormat format, wxInputStream& stream, std::uint64_t maxPixels, bool upright)
{
    std::vector<unsigned char> bytes;
    try {
        unsigned char chunk[1 << 16];
        // Clears an end-of-file state left by earlier reading, which would otherwise make the
        // reads below fail.
        stream.Reset();
        stream.SeekI(0);
        while (stream.Read(chunk, sizeof chunk).LastRead() > 0)
            bytes.insert(bytes.end(), chunk, chunk + stream.LastRead());
    } catch (const std::bad_alloc&) {
        ExtraPicture failed;
        failed.error = "not enough memory to read this input";
        return failed;
    }
    return DecodeExtraFormat(format, bytes.data(), bytes.size(), maxPixels, upright);
}
