/*
 * Lets the engine read toolkit images through the PictureRows interface, and copies pixels, alpha
 * and mask colour between wxImage and Picture. The two functions at the end wrap an image in
 * ImageRows and pass it on, one to the full conversion, the other to PreparedSource alone, whose
 * rows it gathers into a new image.
 */
#include "image_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "conversion_run.h"
#include "prepared_source.h"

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
    // Widening y before multiplying keeps the offset of a large picture from overflowing int.
    rgb = data_ + static_cast<std::size_t>(y) * width_ * 3;
    alpha = alpha_ ? alpha_ + static_cast<std::size_t>(y) * width_ : nullptr;
}

Picture PictureFromImage(const wxImage& image)
{
    Picture picture;
    // An invalid image has no pixel data to copy, so the caller gets a default Picture.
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
    // Passing false skips clearing the new pixels, since the copy below overwrites every byte.
    wxImage image(picture.width, picture.height, false);
    std::memcpy(image.GetData(), picture.rgb.data(), picture.Pixels() * 3);
    if (picture.HasAlpha()) {
        // Called without data, SetAlpha allocates the channel, so it must come before GetAlpha is
        // written through.
        image.SetAlpha();
        std::memcpy(image.GetAlpha(), picture.alpha.data(), picture.Pixels());
    }
    if (picture.hasMask) image.SetMaskColour(picture.maskRed, picture.maskGreen, picture.maskBlue);
    return image;
}

void RunConversion(const wxImage& picture, const RunOptions& options, ConversionSettings& settings,
                   RunHost& host)
{
    ImageRows rows(picture);
    // Passing an ImageRows selects the PictureRows overload, so this does not call itself.
    RunConversion(rows, options, settings, host);
}

wxImage PrepareSourceImage(const wxImage& picture, const PrepareOptions& options)
{
    ImageRows rows(picture);
    PreparedSource source(rows, options);
    wxImage prepared(source.Width(), source.Height(), false);
    std::vector<unsigned char> scratch(static_cast<std::size_t>(source.Width()) * 3);
    const std::size_t rowBytes = static_cast<std::size_t>(source.Width()) * 3;
    for (int y = 0; y < source.Height(); ++y) {
        unsigned char* out = prepared.GetData() + y * rowBytes;
        // The image was created uncleared and a prepared row may cover only part of the width, so
        // the whole line is made white first.
        std::memset(out, 255, rowBytes);
        const PreparedRow row = source.Row(y, scratch.data());
        // With offset 2 and 3 pixels, bytes 6 to 14 are replaced and the rest of the line stays
        // white; a row without pixels stays wholly white.
        if (row.pixels > 0) std::memcpy(out + 3 * static_cast<std::size_t>(row.offset), row.rgb, 3 * static_cast<std::size_t>(row.pixels));
    }
    return prepared;
}
