/*
 * Opens one font file in both libraries, so that glyph indices found by HarfBuzz's shaping can be
 * loaded from the FreeType face.
 */
#include "opened_font.h"

// HarfBuzz's destroy functions accept null, so a failed Open needs no cleanup of its own; the face
// goes before the library that owns it.
OpenedFont::~OpenedFont()
{
    hb_buffer_destroy(buffer);
    hb_font_destroy(hbFont);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

bool OpenedFont::Open(const FontFile& file, std::string& error)
{
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0 ||
        !FT_IS_SCALABLE(face)) {
        error = "cannot read the font file " + file.path + " (not a scalable font)";
        return false;
    }
    blob = hb_blob_create_from_file(file.path.c_str());
    hbFace = hb_face_create(blob, file.index);
    hbFont = hb_font_create(hbFace);
    buffer = hb_buffer_create();
    return true;
}

void ShapeUnkerned(OpenedFont& font)
{
    hb_buffer_guess_segment_properties(font.buffer);
    // Value 0 over the range 0 to ~0u turns kerning off for the whole buffer.
    static const hb_feature_t noKerning = {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u};
    hb_shape(font.hbFont, font.buffer, &noKerning, 1);
}
