// The picture as the run walks it: an optional white border (10 columns
// left and right, 10 rows below), an optional box blur of radius 5, and every
// pixel that is not fully opaque made white. Rows are produced one at a time,
// in ascending order, so the run never holds a second copy of the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_rows.h"

struct PrepareOptions {
    bool border = true;
    bool blur = false;
};

/// A row of the prepared picture: `pixels` RGB pixels starting at column
/// `offset`; every other column of the row is white.
struct PreparedRow {
    const unsigned char* rgb;
    int offset;
    int pixels;
};

class PreparedSource {
public:
    PreparedSource(PictureRows& picture, const PrepareOptions& options);

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Row y. Rows must be asked for in ascending order. The pixels lie
    /// either in the picture (the border is then left to the reader) or in
    /// `scratch`, which must hold Width() * 3 bytes.
    PreparedRow Row(int y, unsigned char* scratch);

private:
    // Row y of the bordered picture, before blur, as `channels_` bytes a pixel.
    void BorderedRow(int y, unsigned char* out);
    const unsigned char* BlurredRow(int y, unsigned char* scratch);
    const unsigned char* HorizontalRow(int y);

    PictureRows& picture_;
    bool hasAlpha_;
    int pictureWidth_, pictureHeight_;
    int offsetX_;
    int width_, height_;
    bool hasMask_;
    unsigned char maskRed_ = 0, maskGreen_ = 0, maskBlue_ = 0;
    bool blur_;
    int channels_;  // 3, or 4 with alpha

    // Blur state: a ring of horizontally blurred rows and the running
    // vertical sums for the next output row.
    std::vector<unsigned char> rawRow_;
    std::vector<unsigned char> ring_;
    std::vector<int> ringRow_;
    std::vector<std::uint32_t> columnSums_;
    bool windowReady_ = false;
    int windowRow_ = 0;  // the output row the vertical sums are for
};

/// The whole prepared picture at once (for tests and small cells).
Picture PrepareSourcePicture(PictureRows& picture, const PrepareOptions& options);
