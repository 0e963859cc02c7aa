// The cells of a run with a font chosen on helper threads, a line a thread
// at a time, each line a few cells behind the one above it: a cell's choice
// needs the tone carried from the cells before it in its own line and from
// the line above up to the cell right of it, so lines cannot be split into
// independent bands. Every carried value is made of the same additions in
// the same order as on one thread, so the marks are the same to the bit.
#pragma once

#include <memory>

#include "font_cell_choice.h"

/// The `cellsPerRow` cells of each of the `rowCount` lines of `source`
/// (`font`'s sample grid over it), chosen on `threads` helper threads. The
/// caller's thread reads the picture's lines, in order, into a small ring
/// a few lines ahead of the one it takes cells from, and waits for a cell
/// only when it is not yet chosen; a failure on a helper is thrown there.
/// Ending the object stops the helpers (each ends the cell it is on) and
/// waits for them. Null where the target has no threads.
std::unique_ptr<ChosenCells> CellsChosenAhead(PreparedSource& source, const FontCells& font, int rowCount,
                                              int cellsPerRow, int threads);
