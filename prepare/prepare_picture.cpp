#include "prepare_picture.h"

#include "area_scale.h"
#include "black_white.h"
#include "prepared_size.h"

Picture PreparePicture(PictureRows& loaded, const PreparationOptions& options, const RunOptions& grid)
{
    const PictureSize size = PreparedPictureSize(loaded.Width(), loaded.Height(), options, grid);
    Picture flat = OverWhiteScaled(loaded, size);
    if (options.tone == ToneMode::Colour && !options.invert) return flat;
    return ToneMapped(flat, options);
}
