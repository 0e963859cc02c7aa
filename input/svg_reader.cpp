// The SVG picture module: librsvg renders the drawing at its own size, or at
// the size asked for, so that lines stay sharp. A drawing may only use what
// it carries itself: any reference to another file or to the network is
// refused before librsvg sees the text.
#include <cmath>
#include <cstring>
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

// What an href, a CSS url() or import, or an external entity would load
// from outside the drawing; empty when it names nothing outside.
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
    for (std::size_t at = text.find("<!ENTITY"); at != std::string_view::npos; at = text.find("<!ENTITY", at + 8)) {
        const std::size_t end = text.find('>', at);
        const std::string_view entity = text.substr(at, end == std::string_view::npos ? end : end - at);
        if (entity.find("SYSTEM") != std::string_view::npos || entity.find("PUBLIC") != std::string_view::npos)
            return "it declares an entity from another file";
    }
    return nullptr;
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

extern "C" __attribute__((visibility("default"))) int MurgleDecodePicture(const MurglePictureRequest* request,
                                                                           MurglePicture* out)
{
    const std::string_view text(reinterpret_cast<const char*>(request->bytes), request->size);
    if (const char* why = OutsideReference(text)) {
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
    const int size = CheckDeclaredSize(request, out, w, h);
    if (size != kMurglePictureOk) return size;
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
