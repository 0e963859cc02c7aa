/*
 * Moves pixels between the toolkit's images and the program's own pictures. ImageRows only points
 * into the image's buffers, while the two functions copy whole planes: three bytes a pixel for
 * colour and, when present, a separate plane of one byte a pixel for alpha.
 */
#include "picture_image.h"

#include <cstring>


ImageRows::ImageRows(const wxImage& image)
    : data_(image.GetData()), alpha_(image.HasAlpha() ? image.GetAlpha() : nullptr)
{
    width_ = image.GetWidth();
    height_ = image.GetHeight();
    hasAlpha_ = alpha_ != nullptr;
    hasMask_ = image.HasMask();
    if (hasMask_) {
        mask_[0] = image.GetMaskRed();
        mask_[1] = image.GetMaskGreen();
        mask_[2] = image.GetMaskBlue();
    }
}

void ImageRows::Row(int y, const unsigned char*& rgb, const unsigned char*& alpha)
{
    // Widened before multiplying, so a large picture can't overflow int. At width 100, row 2
    // starts at colour byte 600 and alpha byte 200; y isn't range-checked.
    rgb = data_ + static_cast<std::size_t>(y) * width_ * 3;
    alpha = alpha_ ? alpha_ + static_cast<std::size_t>(y) * width_ : nullptr;
}

Picture PictureFromImage(const wxImage& image)
{
    Picture picture;
    if (!image.IsOk()) return picture;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.rgb.assign(image.GetData(), image.GetData() + picture.Pixels() * 3);
    if (image.HasAlpha()) picture.alpha.assign(image.GetAlpha(), image.GetAlpha() + picture.Pixels());
    picture.hasMask = image.HasMask();
    if (picture.hasMask) {
        picture.maskRed = image.GetMaskRed();
        picture.maskGreen = image.GetMaskGreen();
        picture.maskBlue = image.GetMaskBlue();
    }
    return picture;
}

wxImage ImageFromPicture(const Picture& picture)
{
    if (!picture.IsOk()) return wxImage();
    wxImage image(picture.width, picture.height, false);
    std::memcpy(image.GetData(), picture.rgb.data(), picture.Pixels() * 3);
    if (picture.HasAlpha()) {
        // Allocates the alpha plane; without it GetAlpha() would be null for the copy below.
        image.SetAlpha();
        std::memcpy(image.GetAlpha(), picture.alpha.data(), picture.Pixels());
    }
    if (picture.hasMask) image.SetMaskColour(picture.maskRed, picture.maskGreen, picture.maskBlue);
    return image;
}
