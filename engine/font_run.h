// The run with a font model: each cell of the font's sample grid becomes the
// root character and the marks whose ink, in that font, matches the cell's
// grey tones. The rows then end as in every run (trim, split, terminator).
#pragma once

#include "conversion_settings.h"
#include "font_cells.h"
#include "picture_rows.h"
#include "prepared_source.h"
#include "run_host.h"

/// Converts `picture` (border and blur as `prepare` says) cell by cell with
/// `font`. Each prepared pixel is one tone sample, so a cell covers
/// font.SamplesWide() x font.SamplesTall() pixels. What a cell's marks fall
/// short of (or overshoot) its tone is carried to the cells right of and
/// below it, so that tones between the font's clusters still come out.
/// The marks are chosen on as many threads as host.Workers() allows (a
/// line a thread); the text and every call to the host are as on one.
void RunFontConversion(PictureRows& picture, const PrepareOptions& prepare, const FontCells& font,
                       ConversionSettings& settings, RunHost& host);
