// Picture formats read through a module of ours that is opened only when
// such a picture comes: WebP, AVIF, HEIF, SVG and JPEG XL. Each module is linked
// against its format's Debian library, so a program that never meets such a
// picture never loads those libraries.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "drawing_size.h"
#include "input_error.h"
#include "picture.h"

class ByteReader;
class wxInputStream;

/// Pixels a drawing may have at its own size and still be rendered at it
/// when it could be rendered at the size wanted instead: drawings up to
/// this size are rendered as they always were, and then scaled.
constexpr std::uint64_t kDrawingRenderBudget = 4096 * 4096;

enum class ExtraFormat { None, WebP, Avif, Heif, Svg, Jxl };

/// Which of these formats the file's first bytes say it is (never by its name).
ExtraFormat SniffExtraFormat(ByteReader& file);

/// The file name extensions of these formats, lower case without the dot,
/// for file dialogs and desktop entries.
wxArrayString ExtraPictureExtensions();

struct ExtraPicture {
    Picture picture;        ///< valid on success
    InputError error;       ///< on failure: why
    wxString note;          ///< on success: something the user should know (the first frame of an animation)
};

/// Decodes a file of `format` held in memory. A picture declaring more than
/// `maxPixels` pixels (or more than this program can load) is refused
/// before decoding. `upright`: the rotation and
/// mirroring the file asks for are applied. `width` and `height` (both or
/// neither): a drawing is rendered straight at that size rather than its own.
/// `sizeFor` (with no size given): a drawing of more than
/// kDrawingRenderBudget pixels at its own size, or too wide to render at it,
/// is rendered straight at the size `sizeFor` turns its own size into.
ExtraPicture DecodeExtraFormat(ExtraFormat format, const unsigned char* bytes, std::size_t size,
                               std::uint64_t maxPixels, bool upright, std::uint32_t width = 0,
                               std::uint32_t height = 0, const DrawingSize& sizeFor = DrawingSize());

/// Reads the whole stream and decodes it as above.
ExtraPicture DecodeExtraFormat(ExtraFormat format, wxInputStream& stream, std::uint64_t maxPixels, bool upright);
