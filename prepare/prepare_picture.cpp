#include "prepare_picture.h"

#include "area_scale.h"
#include "black_white.h"
#include "prepared_size.h"

namespace {

// The share of the darkest and of the lightest pixels a picture for a font
// gives up to have the rest of its tones spread wider.
constexpr double kFontToneClip = 0.10;

}  // namespace

Picture PreparePicture(PictureRows& loaded, const PreparationOptions& options, const RunOptions& grid)
{
    const PictureSize size = PreparedPictureSize(loaded.Width(), loaded.Height(), options, grid);
    Picture flat = OverWhiteScaled(loaded, size);
    // A font's clusters give few tones: the picture's own range is spread
    // over all of them.
    if (grid.font && options.tone == ToneMode::Colour) StretchGrey(flat, kFontToneClip);
    if (options.tone == ToneMode::Colour && !options.invert) return flat;
    return ToneMapped(flat, options);
}
