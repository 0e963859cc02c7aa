/*
 * Serves rows from a picture in memory and, the other way round, collects rows from any source
 * into one picture. Describe copies the size, alpha and mask details that the base class reports,
 * and Row then returns pointers into the picture without copying pixels. ReadAllRows relies on the
 * PictureRows interface alone.
 */
#include "picture_rows.h"

#include <algorithm>

WholePictureRows::WholePictureRows(const Picture& picture) : picture_(&picture)
{
    Describe(picture);
}

WholePictureRows::WholePictureRows(Picture&& picture) : owned_(std::move(picture)), picture_(&owned_)
{
    Describe(owned_);
}

void WholePictureRows::Describe(const Picture& picture)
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
    rgb = picture_->Row(y);
    alpha = hasAlpha_ ? picture_->alpha.data() + static_cast<std::size_t>(y) * width_ : nullptr;
}

Picture WholePictureRows::TakePicture()
{
    // A pointer to anything but owned_ marks a borrowed picture, which is const and must be
    // copied.
    if (picture_ != &owned_) return *picture_;
    return std::move(owned_);
}

Picture ReadAllRows(PictureRows& rows)
{
    Picture picture(rows.Width(), rows.Height());
    if (rows.HasAlpha()) picture.alpha.resize(picture.Pixels());
    picture.hasMask = rows.HasMask();
    picture.maskRed = rows.MaskRed();
    picture.maskGreen = rows.MaskGreen();
    picture.maskBlue = rows.MaskBlue();
    for (int y = 0; y < rows.Height(); ++y) {
        const unsigned char* rgb;
        const unsigned char* alpha;
        rows.Row(y, rgb, alpha);
        std::copy_n(rgb, static_cast<std::size_t>(rows.Width()) * 3, picture.Row(y));
        if (alpha) std::copy_n(alpha, rows.Width(), picture.alpha.data() + static_cast<std::size_t>(y) * rows.Width());
    }
    // Damage can show up after the last row, so the picture is returned only once the reading is
    // finished.
    const std::string error = rows.FinishReading();
    if (!error.empty()) throw PictureReadError(error);
    return picture;
}
