// The speed-mode shortcut: is a cell nearly all background, nearly all ink,
// or mixed? Looks at red alone and stops as soon as the answer is certain.
#pragma once

#include "cell_mask.h"

enum class CellCoverage { Mixed = 0, Blank = 1, Solid = 2 };

/// Scans row by row; a pixel is dark when its red is below 255. Solid once
/// the dark count passes width * height - 50, Blank once the light count
/// does, Mixed once both pass 5 (or when the image has no pixels).
CellCoverage ClassifyCellCoverage(const Picture& cell);

/// The same scan over `count` RGB pixels in a row.
CellCoverage ClassifyPixels(const unsigned char* rgb, long count);

/// The same scan over a full 20 x 20 cell given as dark bits.
CellCoverage ClassifyCellCoverage(const CellRows& dark);
