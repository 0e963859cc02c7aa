// Where our pictures meet the toolkit's images: the window shows and reads
// pictures as images, and the toolkit's own readers give images. Nothing
// past this edge knows the toolkit's image type.
#pragma once

#include <wx/image.h>

#include "picture_rows.h"

/// The rows of a toolkit image, read in place; the image must outlive them.
class ImageRows : public PictureRows {
public:
    explicit ImageRows(const wxImage& image);
    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override;

private:
    const unsigned char* data_;
    const unsigned char* alpha_;
};

/// A copy of `image` as a plain picture (RGB, alpha, mask colour).
Picture PictureFromImage(const wxImage& image);

/// A copy of `picture` as a toolkit image.
wxImage ImageFromPicture(const Picture& picture);
