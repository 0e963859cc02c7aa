// Cell mark stacking: one cell becomes the fill character followed by the
// marks whose stamps land on enough ink.
#pragma once

#include <cstdint>

#include <string>

#include "cell_mask.h"
#include "conversion_settings.h"
#include "picture.h"

class RunHost;

/// The cell's text: fillChar, then the qualifying marks of all 22 stamps,
/// and unless a stop was requested after that first pass, all 22 again and
/// the first 20 once more. Adds the number of marks to markTotal. In watch
/// mode it walks the stamp texts character by character, letting the host
/// handle events after each character and showing a preview after each mark.
/// `cell` is the cell's pixels (at most 20 x 20 of them are read).
std::u32string StackCellMarks(const Picture& cell, ConversionSettings& settings, RunHost* host = nullptr);

/// The literal walk over the stamp texts, one character at a time; the
/// reference the fast path must equal, and the watch-mode walk.
std::u32string StackCellMarksLiteral(const Picture& cell, ConversionSettings& settings, RunHost* host = nullptr);

/// The same over a full 20 x 20 cell given as ink bits.
std::u32string StackCellMarks(const CellRows& ink, ConversionSettings& settings, RunHost* host = nullptr);
std::u32string StackCellMarksLiteral(const CellRows& ink, ConversionSettings& settings, RunHost* host = nullptr);

/// Whether the pixel at (x, y) of a cell has ink.
using InkTest = bool (*)(const void* cell, int x, int y);

/// The literal walk over a cell of `width` x `height` pixels whose ink
/// `inked` tells; the other forms above go through it.
std::u32string WalkStampTexts(InkTest inked, const void* cell, int width, int height, ConversionSettings& settings,
                              RunHost* host);

/// Bit i set when stamp i has more than `threshold` hits on `ink`.
std::uint32_t QualifyingStamps(const CellRows& ink, int threshold);

/// The fast path on a cell given as ink bits (for a full 20 x 20 cell).
/// Appends the cell's text to `out`, adds its marks to markTotal and
/// returns its length.
std::size_t AppendStackedCell(std::u32string& out, const CellRows& ink, ConversionSettings& settings);

/// The same with the settings it reads given: `fill` and the marks of the
/// first pass, and with `secondPass` those of the second too. Counts nothing.
std::size_t AppendStackedCellText(std::u32string& out, const CellRows& ink, char32_t fill, int threshold, bool secondPass);
