// The glyph stamps: for each combining mark, the pixels that "." followed by
// that mark inks inside one character cell, as x-y:grey entries. Row 68 of a
// stamp is the cell's top row. The grey level is kept as rendered but only the
// positions matter.
#pragma once

#include <cstddef>
#include <vector>


/// One record: ".", the mark, "," and the pixel list.
using GlyphStamp = const wchar_t*;

namespace GlyphStampTable {

/// Number of records (22).
std::size_t Count();

/// Records the second stacking pass appends again (the first 20).
std::size_t SecondPassCount();

/// The record text at a position, in table order.
GlyphStamp Record(std::size_t index);

/// The record's combining mark (its second character).
char32_t Mark(std::size_t index);

struct Pixel {
    int x;  ///< column in the cell
    int y;  ///< row in the stamp frame; the cell row is y - 68
};

/// The record's pixel positions, parsed once from its text.
const std::vector<Pixel>& Pixels(std::size_t index);

/// The records' marks, each once, in code point order: the marks this
/// program's texts are made of, which a font for them must have.
std::vector<char32_t> SortedMarks();

}  // namespace GlyphStampTable

/// Row of the stamp frame that is the cell's top row.
constexpr int kStampTopRow = 68;
