// The preparation stage between loading and the run: it turns the loaded
// picture into the picture the run converts. The run knows nothing of it and
// still applies border, blur and alpha to what it is given.
//
// It works on whole pictures; once pictures arrive in bands of rows,
// scaling and dithering can follow them band by band (the automatic
// threshold needs the whole scaled picture's histogram first).
#pragma once

#include <wx/image.h>

#include "conversion_run.h"
#include "preparation_options.h"

/// The picture to convert: `loaded` laid over white, scaled to the size
/// `options` asks for on `grid`'s cells, made black and white and inverted
/// as asked. Always opaque RGB. Call only when !options.IsIdentity(): with
/// no option the loaded picture itself is converted.
wxImage PreparePicture(const wxImage& loaded, const PreparationOptions& options, const RunOptions& grid);
