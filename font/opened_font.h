#pragma once
// A font file opened for FreeType (rasterizing) and HarfBuzz (shaping), and
// closed with the object.

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "font_file.h"

struct OpenedFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;

    OpenedFont() = default;
    OpenedFont(const OpenedFont&) = delete;
    OpenedFont& operator=(const OpenedFont&) = delete;
    ~OpenedFont();

    /// False, with `error` set, when the file cannot be read as a scalable font.
    bool Open(const FontFile& file, std::string& error);
};

/// Shapes what `font.buffer` holds as pages set text: without kerning.
void ShapeUnkerned(OpenedFont& font);
