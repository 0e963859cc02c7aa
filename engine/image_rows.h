// The toolkit's images as the run's pictures: the side of the engine that
// the window, the tests and pictures read by the toolkit's readers use. The
// rest of the engine knows nothing of the toolkit's images.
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
