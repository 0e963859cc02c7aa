// Decoding a picture through its format's module: a library of ours that is
// opened only when such a picture comes (the formats read by a module in
// formats/format_table.cpp). Each module is linked against its format's
// Debian library, so a program that never meets such a picture never loads
// those libraries. A format built into the programs instead is decoded the
// same way, in the decoder's own process, by the function its record names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing_size.h"
#include "formats/picture_format.h"
#include "input_error.h"
#include "picture.h"

/// Pixels a drawing may have at its own size and still be rendered at it
/// when it could be rendered at the size wanted instead: drawings up to
/// this size are rendered as they always were, and then scaled.
constexpr std::uint64_t kDrawingRenderBudget = 4096 * 4096;

struct ModulePicture {
    Picture picture;        ///< valid on success
    InputError error;       ///< on failure: why
    std::string note;       ///< on success: something the user should know (the first frame of an animation)
};

/// Decodes a file of `format` (a format read by a module) held in memory. A picture declaring more than
/// `maxPixels` pixels (or more than this program can load) is refused
/// before decoding. `upright`: the rotation and
/// mirroring the file asks for are applied. `width` and `height` (both or
/// neither): a drawing is rendered straight at that size rather than its own.
/// `sizeFor` (with no size given): a drawing of more than
/// kDrawingRenderBudget pixels at its own size, or too wide to render at it,
/// is rendered straight at the size `sizeFor` turns its own size into.
ModulePicture DecodeModulePicture(const PictureFormat& format, const unsigned char* bytes, std::size_t size,
                                  std::uint64_t maxPixels, bool upright, std::uint32_t width = 0,
                                  std::uint32_t height = 0, const DrawingSize& sizeFor = DrawingSize());
