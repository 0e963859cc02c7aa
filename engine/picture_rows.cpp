#include "picture_rows.h"

WholePictureRows::WholePictureRows(const Picture& picture) : picture_(picture)
{
    width_ = picture.width;
    height_ = picture.height;
    hasAlpha_ = picture.HasAlpha();
    hasMask_ = picture.hasMask;
    mask_[0] = picture.maskRed;
    mask_[1] = picture.maskGreen;
    mask_[2] = picture.maskBlue;
}

void WholePictureRows::Row(int y, const unsigned char*& rgb, const unsigned char*& alpha)
{
    rgb = picture_.Row(y);
    alpha = hasAlpha_ ? picture_.alpha.data() + static_cast<std::size_t>(y) * width_ : nullptr;
}
