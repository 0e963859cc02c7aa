// The pixel size a picture is scaled to so that the run's text has a given
// number of clusters per row (and at most a given number of rows), on the
// grid the width and height sliders and the border make.
#pragma once

#include <cstdint>

#include "conversion_run.h"
#include "font_cells.h"
#include "preparation_options.h"

struct PictureSize {
    int width;
    int height;
};

/// Clusters per row the run gives for a picture `pictureWidth` pixels wide.
int RunColumns(int pictureWidth, const RunOptions& grid);

/// Rows the run gives for a picture `pictureHeight` pixels high.
int RunRows(int pictureHeight, const RunOptions& grid);

/// The fewest clusters per row any picture gives on this grid: with the
/// border, its white columns alone make more than one.
int FewestColumns(const RunOptions& grid);

/// The size the picture is scaled to: one factor for both axes (with a
/// font, the height's over the sample's aspect, also with no limit given), the widest
/// that gives `options.columns` clusters per row and no more than
/// `options.rows` rows (each 0 for no limit). Neither side is below one
/// pixel. Columns must be at least FewestColumns(grid).
PictureSize PreparedPictureSize(int width, int height, const PreparationOptions& options, const RunOptions& grid);

/// The letter-spacing, in CSS pixels, that gives a text made for `font` the
/// proportions of its picture, `width` x `height` pixels as read (upright),
/// prepared to `prepared` (in samples, the border left out). The picture's
/// part of the text is prepared.width / SamplesWide() clusters across, each
/// the root's advance plus the spacing, and prepared.height / SamplesTall()
/// lines down: since the height is whole lines, it is the width that gives
/// way. Rounded to 1/10000 pixel (as pages write it), so that 0 means none,
/// and held within a quarter of the advance.
double ProportionSpacingPx(int width, int height, PictureSize prepared, const FontCells& font);

/// The font's setting with that spacing: how a page sets the run's text.
TextSetting RunTextSetting(int width, int height, PictureSize prepared, const FontCells& font);
