/*
 * Splits finished text into lines and rasterizes them into a grey picture. DrawText shapes every
 * line twice with the same font and buffer: a first pass finds the widest line and so the
 * picture's size, a second paints the glyphs. Positions stay in 1/64 pixel until a glyph is
 * placed, and ink falling outside the picture is dropped.
 */
#include "text_picture.h"
#include "opened_font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace {

// Replaces the buffer's contents, so glyph arrays fetched for an earlier line must not be used
// after this call.
void Shape(OpenedFont& fonts, const std::string& line)
{
    hb_buffer_clear_contents(fonts.buffer);
    hb_buffer_add_utf8(fonts.buffer, line.data(), static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
    ShapeUnkerned(fonts);
}

// Whether glyph `i` of the shaped line is the last of its cluster, which
// the letter-spacing follows.
bool EndsCluster(const hb_glyph_info_t* info, unsigned count, unsigned i)
{
    // Glyphs of one cluster share a cluster value: with values 0, 0, 3 the clusters end at glyphs
    // 1 and 2.
    return i + 1 == count || info[i + 1].cluster != info[i].cluster;
}

// The letter-spacing after `clusters` clusters, in 1/64 pixel.
int SpacingAfter(int clusters, double spacingPx) { return static_cast<int>(std::lround(clusters * spacingPx * 64)); }

// Lays `bitmap` over the picture at (left, top) as black ink of its coverage.
void Paint(GreyPicture& picture, const FT_Bitmap& bitmap, int left, int top)
{
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const int y = top + static_cast<int>(r);
        if (y < 0 || y >= picture.height) continue;
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            const int x = left + static_cast<int>(c);
            if (x < 0 || x >= picture.width || row[c] == 0) continue;
            unsigned char& p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            // Multiplies what is there by the uncovered share, so overlapping ink only darkens:
            // coverage 128 turns 255 into 127, and a second such layer gives 63.
            p = static_cast<unsigned char>((p * (255 - row[c]) + 127) / 255);
        }
    }
}

}  // namespace

std::vector<std::string> TextLines(const std::string& text)
{
    static const std::string kBreak = "<br/>";
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text.compare(i, kBreak.size(), kBreak) == 0 ? kBreak.size() : text[i] == '\n' ? 1 : 0;
        if (end == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += end;
        start = i;
    }
    // Text after the last break still makes a line, but a break at the very end adds no empty one:
    // "a\n" gives one line, "a\n\n" two.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool DrawText(const FontModel& model, const TextSetting& setting, const std::vector<std::string>& lines,
              GreyPicture& picture, std::string& error)
{
    OpenedFont fonts;
    if (!fonts.Open(model.File(), error)) return false;
    const double spacing = setting.letterSpacingPx;
    // At 72 dpi a point is a pixel, so FreeType's size matches the HarfBuzz scale set below.
    FT_Set_Char_Size(fonts.face, 0, setting.sizePx * 64, 72, 72);
    // Positions in 1/64 pixel.
    hb_font_set_scale(fonts.hbFont, setting.sizePx * 64, setting.sizePx * 64);

    int widest = 0;
    for (const std::string& line : lines) {
        Shape(fonts, line);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(fonts.buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(fonts.buffer, &count);
        int pen = 0;
        int clusters = 0;
        for (unsigned i = 0; i < count; ++i) {
            pen += pos[i].x_advance;
            if (EndsCluster(info, count, i)) ++clusters;
        }
        widest = std::max(widest, pen + SpacingAfter(clusters, spacing));
    }
    // Rounds up to whole pixels, 65/64 giving 2; empty text still gets a picture of one pixel.
    picture.width = std::max(1, (widest + 63) / 64);
    picture.height = std::max(1, static_cast<int>(lines.size()) * setting.lineHeightPx);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);

    for (std::size_t l = 0; l < lines.size(); ++l) {
        Shape(fonts, lines[l]);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(fonts.buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(fonts.buffer, &count);
        const int baseline = (static_cast<int>(l) * setting.lineHeightPx + setting.ascentPx) * 64;
        int pen = 0;
        int clusters = 0;
        for (unsigned i = 0; i < count; ++i) {
            // Spacing is taken from the cluster count, not summed, so rounding never builds up: at
            // 0.3 px ten clusters give 192, not 10 times 19. HarfBuzz's y points up, the picture's
            // down.
            const int x = pen + SpacingAfter(clusters, spacing) + pos[i].x_offset, y = baseline - pos[i].y_offset;
            pen += pos[i].x_advance;
            if (EndsCluster(info, count, i)) ++clusters;
            // As a browser draws text: light hinting, the baseline on a whole
            // pixel, the glyph's fraction of a pixel across drawn by FreeType.
            FT_Vector shift{x & 63, 0};
            FT_Set_Transform(fonts.face, nullptr, &shift);
            // A glyph that fails to load is left out, but its advance is already counted, so later
            // glyphs keep their places.
            if (FT_Load_Glyph(fonts.face, info[i].codepoint, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = fonts.face->glyph;
            // The whole pixels of x go here, the rest went into the shift: x = 100 is column 1
            // plus 36/64. Adding 32 rounds y to the nearest row.
            Paint(picture, slot->bitmap, (x >> 6) + slot->bitmap_left, ((y + 32) >> 6) - slot->bitmap_top);
        }
    }
    return true;
}
