// SVG: an XML text that opens an <svg> element, rendered by the module
// murgleimg-svg.so.
//
// This file is built twice: into the input part, which tells a drawing by its
// first bytes, and with MURGLE_PICTURE_MODULE into the module, which renders
// it with librsvg through MurgleDecodeSvg. Built into the programs instead
// (MURGLE_BUILTIN_FORMATS in input/CMakeLists.txt), it is compiled once, with
// MURGLE_BUILTIN_FORMAT, into the input part, both halves, and the record
// points at that function.
#ifndef MURGLE_PICTURE_MODULE

#include <cstring>
#include <string>

#include "iso_brands.h"
#include "picture_format.h"

namespace {

// An XML text whose first kilobytes open an <svg> element. An ISO media
// file is never taken for one, whatever its box sizes spell.
bool Recognise(const unsigned char* head, std::size_t got)
{
    if (StartsWithFtyp(head, got)) return false;
    std::size_t at = got >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < got && std::strchr(" \t\r\n", head[at]) && head[at]) ++at;
    if (at >= got || head[at] != '<') return false;
    const std::string text(reinterpret_cast<const char*>(head) + at, got - at);
    return text.find("<svg") != std::string::npos;
}

}  // namespace

#ifdef MURGLE_BUILTIN_FORMAT
extern "C" int MurgleDecodeSvg(const MurglePictureRequest* request, MurglePicture* out);
extern "C" void MurgleWarmUpSvg();
#endif

const PictureFormat& SvgFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "SVG";
        f.readBy = ReadBy::Module;
        f.recognise = Recognise;
#ifdef MURGLE_BUILTIN_FORMAT
        f.decode = MurgleDecodeSvg;
        f.warmUp = MurgleWarmUpSvg;
#else
        f.module = "murgleimg-svg.so";
#endif
        f.decoder = "the SVG renderer";
        f.packages = "librsvg2-2";
        f.extensions = "svg";
        f.mimeTypes = "image/svg+xml";
        return f;
    }();
    return format;
}

#endif
#if defined(MURGLE_PICTURE_MODULE) || defined(MURGLE_BUILTIN_FORMAT)  // the decoder

// The SVG picture module: librsvg renders the drawing at its own size, or at
// the size asked for, so that lines stay sharp. A drawing may only use what
// it carries itself: any reference to another file or to the network is
// refused before librsvg sees the text.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "picture_module_support.h"

using namespace picture_module;

namespace {

// Cairo's image surfaces are limited to this many pixels a side.
constexpr double kCairoMaxSide = 32767;

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

std::size_t SkipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return at;
}

// Only a fragment of the drawing itself ("#id") or inline data may be named.
bool InsideReference(std::string_view text, std::size_t at)
{
    return at < text.size() && (text[at] == '#' || StartsWith(text, at, "data:"));
}

// A link (<a href=...>) is followed only when someone clicks it, so it
// loads nothing.
bool InLink(std::string_view text, std::size_t at)
{
    const std::size_t open = text.rfind('<', at);
    if (open == std::string_view::npos) return false;
    std::size_t end = open + 1;
    while (end < at && !std::strchr(" \t\r\n/>", text[end])) ++end;
    const std::string_view name = text.substr(open + 1, end - open - 1);
    return name == "a" || (name.size() > 2 && name.substr(name.size() - 2) == ":a");
}

// The document types of SVG's own specifications, which name W3C's DTDs:
// librsvg never reads a DTD, and editors write these into most drawings.
bool W3cSvgDoctype(std::string_view doctype)
{
    for (const char* version : {"\"-//w3c//dtd svg 1.0//en\"", "\"-//w3c//dtd svg 1.1//en\"",
                                "\"-//w3c//dtd svg 1.1 basic//en\"", "\"-//w3c//dtd svg 1.1 tiny//en\""}) {
        const std::size_t at = doctype.find(version);
        if (at == std::string_view::npos) continue;
        const std::string_view rest = doctype.substr(at + std::strlen(version));
        const std::size_t open = rest.find_first_of("\"'");
        if (open == std::string_view::npos) return false;
        const std::size_t close = rest.find(rest[open], open + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view system = rest.substr(open + 1, close - open - 1);
        return system.compare(0, 18, "http://www.w3.org/") == 0 &&
               rest.find_first_not_of(" \t\r\n", close + 1) == std::string_view::npos;
    }
    return false;
}

// What an href, a CSS url() or import, an external entity or document type
// would load from outside the drawing; empty when it names nothing outside.
// `text` is the drawing as parsed (see AsParsed).
const char* OutsideReference(std::string_view text)
{
    for (std::size_t at = text.find("href"); at != std::string_view::npos; at = text.find("href", at + 4)) {
        std::size_t value = SkipSpace(text, at + 4);
        if (value >= text.size() || text[value] != '=' || InLink(text, at)) continue;
        value = SkipSpace(text, value + 1);
        if (value < text.size() && (text[value] == '"' || text[value] == '\'')) ++value;
        if (!InsideReference(text, value)) return "it refers to another file (href)";
    }
    for (std::size_t at = text.find("url("); at != std::string_view::npos; at = text.find("url(", at + 4)) {
        std::size_t value = SkipSpace(text, at + 4);
        if (value < text.size() && (text[value] == '"' || text[value] == '\'')) value = SkipSpace(text, value + 1);
        if (!InsideReference(text, value)) return "it refers to another file (url)";
    }
    if (text.find("@import") != std::string_view::npos) return "it imports another style sheet";
    for (std::size_t at = text.find("<!entity"); at != std::string_view::npos; at = text.find("<!entity", at + 8)) {
        const std::size_t end = text.find('>', at);
        const std::string_view entity = text.substr(at, end == std::string_view::npos ? end : end - at);
        if (entity.find("system") != std::string_view::npos || entity.find("public") != std::string_view::npos)
            return "it declares an entity from another file";
    }
    for (std::size_t at = text.find("<!doctype"); at != std::string_view::npos; at = text.find("<!doctype", at + 9)) {
        const std::size_t end = text.find_first_of("[>", at);
        const std::string_view doctype = text.substr(at, end == std::string_view::npos ? end : end - at);
        if ((doctype.find("system") != std::string_view::npos || doctype.find("public") != std::string_view::npos) &&
            !W3cSvgDoctype(doctype))
            return "its document type is read from another file";
    }
    return nullptr;
}

// A character reference's code point as UTF-8.
void AppendUtf8(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// XML's character references and predefined entities decoded, once.
std::string DecodeXmlReferences(std::string_view text)
{
    static const struct {
        std::string_view name;
        char c;
    } predefined[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '&') {
            out.push_back(text[at++]);
            continue;
        }
        if (at + 2 < text.size() && text[at + 1] == '#') {
            const bool hex = text[at + 2] == 'x' || text[at + 2] == 'X';
            std::size_t end = at + (hex ? 3 : 2);
            unsigned long code = 0;
            while (end < text.size() && end - at < 16 && std::isxdigit(static_cast<unsigned char>(text[end])) &&
                   (hex || std::isdigit(static_cast<unsigned char>(text[end])))) {
                const char d = text[end++];
                code = code * (hex ? 16 : 10) +
                       static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
            }
            if (end < text.size() && text[end] == ';' && code <= 0x10FFFF) {
                AppendUtf8(out, code);
                at = end + 1;
                continue;
            }
        }
        bool named = false;
        for (const auto& p : predefined)
            if (text.compare(at, p.name.size(), p.name) == 0) {
                out.push_back(p.c);
                at += p.name.size();
                named = true;
                break;
            }
        if (!named) out.push_back(text[at++]);
    }
    return out;
}

// CSS escapes (a backslash and up to six hex digits, or a backslash and a
// character) decoded and comments taken out, as a style sheet reads.
std::string DecodeCss(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
            continue;
        }
        if (text[at] != '\\' || at + 1 >= text.size()) {
            out.push_back(text[at++]);
            continue;
        }
        std::size_t end = at + 1;
        unsigned long code = 0;
        while (end < text.size() && end - at <= 6 && std::isxdigit(static_cast<unsigned char>(text[end]))) {
            const char d = text[end++];
            code = code * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
        }
        if (end > at + 1) {
            if (end < text.size() && std::strchr(" \t\r\n", text[end])) ++end;
            AppendUtf8(out, code);
        } else if (text[end] != '\n') {
            out.push_back(text[end]);
        }
        at = end + (end > at + 1 ? 0 : 1);
    }
    return out;
}

// The text as the parser and the style sheets read it, in lower case, for
// the search for references: references decoded until none is left (an
// entity's value is decoded again where it is used), CSS unescaped.
std::string AsParsed(std::string_view text)
{
    std::string decoded(text);
    for (int pass = 0; pass < 4; ++pass) {
        std::string again = DecodeXmlReferences(decoded);
        if (again == decoded) break;
        decoded.swap(again);
    }
    std::string plain = DecodeCss(decoded);
    for (char& c : plain) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain;
}

// ---- Pictures the drawing carries as data: URLs -----------------------------

// The first bytes of a data: URL's base64 text, decoded: enough to hold any
// of the headers below.
std::string DecodedStart(std::string_view text, std::size_t at, std::size_t most)
{
    static const std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, held = 0;
    for (; at < text.size() && bytes.size() < most; ++at) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const std::size_t value = digits.find(c);
        if (value == std::string_view::npos) break;  // '=', a quote or a parenthesis ends it
        held = (held << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((held >> bits) & 0xFF));
        }
    }
    return bytes;
}

std::uint32_t Big(const std::string& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::uint32_t Little(const std::string& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The size a PNG, GIF, JPEG or WebP file declares; false for others.
bool DeclaredPictureSize(const std::string& b, std::uint64_t& width, std::uint64_t& height)
{
    if (b.size() >= 24 && b.compare(0, 4, "\x89PNG") == 0) {
        width = Big(b, 16, 4);
        height = Big(b, 20, 4);
        return true;
    }
    if (b.size() >= 10 && b.compare(0, 4, "GIF8") == 0) {
        width = Little(b, 6, 2);
        height = Little(b, 8, 2);
        return true;
    }
    if (b.size() >= 30 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0) {
        if (b.compare(12, 4, "VP8X") == 0) {
            width = Little(b, 24, 3) + 1ULL;
            height = Little(b, 27, 3) + 1ULL;
        } else if (b.compare(12, 4, "VP8L") == 0) {
            const std::uint32_t bits = Little(b, 21, 4);
            width = (bits & 0x3FFF) + 1ULL;
            height = ((bits >> 14) & 0x3FFF) + 1ULL;
        } else {
            width = Little(b, 26, 2) & 0x3FFF;
            height = Little(b, 28, 2) & 0x3FFF;
        }
        return true;
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
        for (std::size_t at = 2; at + 9 <= b.size();) {
            if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
            const int marker = static_cast<unsigned char>(b[at + 1]);
            if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                height = Big(b, at + 5, 2);
                width = Big(b, at + 7, 2);
                return true;
            }
            at += 2 + Big(b, at + 2, 2);
        }
    }
    return false;
}

// The declared sizes of the pictures the drawing carries in base64 data:
// URLs, which librsvg decodes whole to draw them, whatever size they are
// drawn at: the largest, and their pixels together.
void EmbeddedPictures(std::string_view text, std::uint64_t& largestWidth, std::uint64_t& largestHeight,
                      std::uint64_t& total)
{
    largestWidth = largestHeight = total = 0;
    for (std::size_t at = text.find("data:"); at != std::string_view::npos; at = text.find("data:", at + 5)) {
        const std::size_t comma = text.find(',', at);
        if (comma == std::string_view::npos || comma - at > 200) continue;
        if (text.substr(at, comma - at).find(";base64") == std::string_view::npos) continue;
        std::uint64_t w = 0, h = 0;
        if (!DeclaredPictureSize(DecodedStart(text, comma + 1, 1 << 16), w, h)) continue;
        total += w * h;
        if (w * h > largestWidth * largestHeight) {
            largestWidth = w;
            largestHeight = h;
        }
    }
}

template <typename T>
struct GObjectOwner {
    T* p = nullptr;
    ~GObjectOwner() { if (p) g_object_unref(p); }
};

int FailWithError(MurglePicture* out, const char* what, GError* error)
{
    std::snprintf(out->message, sizeof out->message, "%s%s%s", what, error ? ": " : "", error ? error->message : "");
    if (error) g_error_free(error);
    return kMurglePictureFailed;
}

// The drawing's own size in pixels at 96 dots an inch: its width and height,
// else its view box.
bool OwnSize(RsvgHandle* handle, double& width, double& height)
{
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return true;
    gboolean hasWidth, hasHeight, hasViewBox;
    RsvgLength w, h;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (!hasViewBox) return false;
    width = viewBox.width;
    height = viewBox.height;
    return true;
}

// Cairo keeps colours multiplied by their opacity; the picture is wanted
// plain, rounded as cairo's own PNG writer rounds.
void CopyUnpremultiplied(cairo_surface_t* surface, MurglePicture* out)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::uint32_t y = 0; y < out->height; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        unsigned char* to = out->rgba + static_cast<std::size_t>(y) * out->width * 4;
        for (std::uint32_t x = 0; x < out->width; ++x, to += 4) {
            const std::uint32_t pixel = from[x];
            const unsigned alpha = pixel >> 24;
            if (alpha == 0) {
                std::memset(to, 0, 4);
                continue;
            }
            to[0] = static_cast<unsigned char>((((pixel >> 16) & 0xFF) * 255 + alpha / 2) / alpha);
            to[1] = static_cast<unsigned char>((((pixel >> 8) & 0xFF) * 255 + alpha / 2) / alpha);
            to[2] = static_cast<unsigned char>(((pixel & 0xFF) * 255 + alpha / 2) / alpha);
            to[3] = static_cast<unsigned char>(alpha);
        }
    }
}

}  // namespace

// Drawing a little text once makes fontconfig and Pango read their
// configuration and font lists, which each decoding process then finds
// done.
extern "C" void MurgleWarmUpSvg()
{
    static const char drawing[] =
        "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><text y='8' font-size='8'>a</text></svg>";
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(drawing), sizeof drawing - 1, &error);
    if (!handle) {
        if (error) g_error_free(error);
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport = {0, 0, 8, 8};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error) && error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
}

extern "C" int MurgleDecodeSvg(const MurglePictureRequest* request, MurglePicture* out)
{
    const std::string_view text(reinterpret_cast<const char*>(request->bytes), request->size);
    if (const char* why = OutsideReference(AsParsed(text))) {
        std::snprintf(out->message, sizeof out->message, "the SVG drawing cannot be converted: %s", why);
        return kMurglePictureFailed;
    }
    // No base file and no flags: librsvg then loads nothing but inline data,
    // and keeps its own limits on the XML and on how many elements a
    // drawing may load and reference.
    GObjectOwner<GInputStream> stream;
    stream.p = g_memory_input_stream_new_from_data(request->bytes, static_cast<gssize>(request->size), nullptr);
    GError* error = nullptr;
    GObjectOwner<RsvgHandle> handle;
    handle.p = rsvg_handle_new_from_stream_sync(stream.p, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    if (!handle.p) return FailWithError(out, "the image data is damaged", error);

    double width = request->width, height = request->height;
    if ((width == 0 || height == 0) && !OwnSize(handle.p, width, height))
        return Fail(out, "the SVG drawing cannot be converted: it declares no size (width, height or viewBox)");
    if (!(width > 0 && height > 0)) return Fail(out, "the SVG drawing cannot be converted: its size is empty");
    if (!(width <= 4294967295.0 && height <= 4294967295.0)) width = height = 4294967295.0;
    const std::uint64_t w = static_cast<std::uint64_t>(std::ceil(width)), h = static_cast<std::uint64_t>(std::ceil(height));
    if (request->width == 0 && request->renderBudget > 0 &&
        (w * h > request->renderBudget || w > kCairoMaxSide || h > kCairoMaxSide)) {
        out->width = static_cast<std::uint32_t>(w);
        out->height = static_cast<std::uint32_t>(h);
        return kMurglePictureOwnSize;
    }
    const int size = CheckDeclaredSize(request, out, w, h);
    if (size != kMurglePictureOk) return size;
    // Drawn at its own size, a drawing costs its pictures' pixels too.
    if (request->width == 0) {
        std::uint64_t largestWidth, largestHeight, embedded;
        EmbeddedPictures(text, largestWidth, largestHeight, embedded);
        if (embedded > 0 && w * h + embedded > request->maxPixels) {
            if (CheckDeclaredSize(request, out, largestWidth, largestHeight) != kMurglePictureOk)
                return kMurglePictureTooLarge;  // with the size of the largest picture it carries
            std::snprintf(out->message, sizeof out->message,
                          "the SVG drawing cannot be converted: with the pictures it carries it comes to %llu pixels, "
                          "more than the limit of %llu",
                          static_cast<unsigned long long>(w * h + embedded),
                          static_cast<unsigned long long>(request->maxPixels));
            return kMurglePictureFailed;
        }
    }
    if (w > kCairoMaxSide || h > kCairoMaxSide) {
        std::snprintf(out->message, sizeof out->message,
                      "the SVG drawing cannot be converted: %llu x %llu pixels, more than %d a side",
                      static_cast<unsigned long long>(w), static_cast<unsigned long long>(h), static_cast<int>(kCairoMaxSide));
        return kMurglePictureFailed;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Fail(out, kNoMemory);
    }
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    const gboolean drawn = rsvg_handle_render_document(handle.p, cr, &viewport, &error);
    cairo_destroy(cr);
    int status = kMurglePictureOk;
    if (!drawn) {
        status = FailWithError(out, "the SVG drawing cannot be rendered", error);
    } else if (!AllocatePixels(out, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h))) {
        status = Fail(out, kNoMemory);
    } else {
        cairo_surface_flush(surface);
        CopyUnpremultiplied(surface, out);
        out->hasAlpha = 1;
    }
    cairo_surface_destroy(surface);
    return status;
}

#ifdef MURGLE_PICTURE_MODULE
// What the program looks up in the module (see picture_module.h).
extern "C" __attribute__((visibility("default"))) void MurgleWarmUp()
{
    MurgleWarmUpSvg();
}

extern "C" __attribute__((visibility("default"))) int MurgleDecodePicture(const MurglePictureRequest* request,
                                                                           MurglePicture* out)
{
    return MurgleDecodeSvg(request, out);
}
#endif

#endif
