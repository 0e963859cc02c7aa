// The preparation stage between loading and the run: it turns the loaded
// picture into the picture the run converts. The run knows nothing of it and
// still applies border, blur and alpha to what it is given.
//
// The loaded picture is read once, row by row, as it arrives; the scaled
// picture is made whole, since the automatic threshold needs its whole
// histogram first.
#pragma once

#include "conversion_run.h"
#include "preparation_options.h"

/// The picture to convert: `loaded` laid over white, scaled to the size
/// `options` asks for on `grid`'s cells, made black and white and inverted
/// as asked. Always opaque RGB. Call only when !options.IsIdentity(): with
/// no option the loaded picture itself is converted.
Picture PreparePicture(PictureRows& loaded, const PreparationOptions& options, const RunOptions& grid);
