// The preparation over toolkit images, for the window and the tests.
#include <wx/image.h>

#include "area_scale.h"
#include "black_white.h"
#include "image_rows.h"
#include "prepare_picture.h"

// The scaler reads rows, so the image goes in through ImageRows and not as a whole Picture.
wxImage OverWhiteScaled(const wxImage& picture, PictureSize size)
{
    ImageRows rows(picture);
    return ImageFromPicture(OverWhiteScaled(rows, size));
}

LumaHistogram HistogramOfLuma(const wxImage& picture)
{
    return HistogramOfLuma(PictureFromImage(picture));
}

// Tones are mapped on a whole Picture, so the image is converted there and back.
wxImage ToneMapped(const wxImage& picture, const PreparationOptions& options)
{
    return ImageFromPicture(ToneMapped(PictureFromImage(picture), options));
}

// With a font in `grid`, even default options resize the picture to the font's samples and stretch
// its grey.
wxImage PreparePicture(const wxImage& loaded, const PreparationOptions& options, const RunOptions& grid)
{
    ImageRows rows(loaded);
    return ImageFromPicture(PreparePicture(rows, options, grid));
}
