// Cell mark stacking: one cell becomes the fill character followed by the
// marks whose stamps land on enough ink.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "cell_mask.h"
#include "conversion_settings.h"

class wxImage;
class RunHost;

/// The cell's text: fillChar, then the qualifying marks of all 22 stamps,
/// and unless a stop was requested after that first pass, all 22 again and
/// the first 20 once more. Adds the number of marks to markTotal. In watch
/// mode it walks the stamp texts character by character, letting the host
/// handle events after each character and showing a preview after each mark.
wxString StackCellMarks(const wxImage& cell, ConversionSettings& settings, RunHost* host = nullptr);

/// The literal walk over the stamp texts, one character at a time; the
/// reference the fast path must equal, and the watch-mode walk.
wxString StackCellMarksLiteral(const wxImage& cell, ConversionSettings& settings,
                               RunHost* host = nullptr);

/// The same over a full 20 x 20 cell given as ink bits.
wxString StackCellMarks(const CellRows& ink, ConversionSettings& settings, RunHost* host = nullptr);
wxString StackCellMarksLiteral(const CellRows& ink, ConversionSettings& settings, RunHost* host = nullptr);

/// Whether the pixel at (x, y) of a cell has ink.
using InkTest = bool (*)(const void* cell, int x, int y);

/// The literal walk over a cell of `width` x `height` pixels whose ink
/// `inked` tells; the other forms above go through it.
wxString WalkStampTexts(InkTest inked, const void* cell, int width, int height, ConversionSettings& settings,
                        RunHost* host);

/// Bit i set when stamp i has more than `threshold` hits on `ink`.
std::uint32_t QualifyingStamps(const CellRows& ink, int threshold);

/// The fast path on a cell given as ink bits (for a full 20 x 20 cell).
/// Appends the cell's text to `out`, adds its marks to markTotal and
/// returns its length.
std::size_t AppendStackedCell(wxString& out, const CellRows& ink, ConversionSettings& settings);

/// The same with the settings it reads given: `fill` and the marks of the
/// first pass, and with `secondPass` those of the second too. Counts nothing.
std::size_t AppendStackedCellText(wxString& out, const CellRows& ink, wxChar fill, int threshold, bool secondPass);
