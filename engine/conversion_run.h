// The conversion run: walks the prepared picture in a grid of 20 x 20 pixel
// windows, row by row, and builds the output text in settings.text.
#pragma once

#include "cell_text.h"
#include "conversion_settings.h"
#include "font_cells.h"
#include "prepared_source.h"
#include "run_host.h"

struct RunOptions {
    PrepareOptions prepare;  ///< border and blur, read once at the start
    int widthSlider = 180;   ///< 90..180, gives cellStepX
    int heightSlider = 180;  ///< 90..180, gives rowStep
    /// With a font model, each cell is the font's grid of samples and gets
    /// the marks the font's own ink calls for (the sliders, speed mode and
    /// the stamps do not apply). Not owned.
    const FontCells* font = nullptr;
};

/// Runs a whole conversion of `picture` (the picture as shown). Resets the
/// totals and the text, walks the grid, ends every row, splits into input
/// boxes when asked, and hands the result to host.ShowPreview. Stops after
/// the current cell once settings.stopRequested is set. A picture found
/// damaged part-way throws PictureReadError out of the run.
void RunConversion(PictureRows& picture, const RunOptions& options, ConversionSettings& settings,
                   RunHost& host);
