// Where the run takes its picture from: rows handed out top to bottom, so
// that a picture still being decoded can be converted as its rows arrive.
#pragma once

#include <stdexcept>
#include <string>

#include "picture.h"

class PictureRows {
public:
    virtual ~PictureRows() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Rows come with an alpha plane.
    bool HasAlpha() const { return hasAlpha_; }
    /// Pixels of the mask colour are hidden.
    bool HasMask() const { return hasMask_; }
    unsigned char MaskRed() const { return mask_[0]; }
    unsigned char MaskGreen() const { return mask_[1]; }
    unsigned char MaskBlue() const { return mask_[2]; }

    /// Row y: Width() RGB pixels and, with alpha, Width() alpha bytes. Rows
    /// are asked for in ascending order, each at most once; the pointers stay
    /// valid until row y + kRowsHeld is asked for. A picture that turns out
    /// damaged while its rows are read throws PictureReadError.
    virtual void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) = 0;

    /// Rows a caller may keep using after asking for the next ones: a
    /// cell's height.
    static constexpr int kRowsHeld = 20;

    /// Once the rows a caller needs are read: reads the rest of the file
    /// and says why it turned out damaged, or returns empty.
    virtual std::string FinishReading() { return std::string(); }
    /// Without waiting: the whole file has been read and found sound.
    virtual bool ReadWell() { return true; }

protected:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    bool hasMask_ = false;
    unsigned char mask_[3] = {0, 0, 0};
};

/// The rows of a picture in memory: one that outlives them, or their own.
class WholePictureRows : public PictureRows {
public:
    explicit WholePictureRows(const Picture& picture);
    explicit WholePictureRows(Picture&& picture);
    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override;
    /// The picture itself, moved out when the rows own it; the rows are
    /// then done with.
    Picture TakePicture();

private:
    void Describe(const Picture& picture);

    Picture owned_;
    const Picture* picture_;
};

/// Every row of `rows` as one picture in memory (then their reading is
/// finished: a damaged file throws PictureReadError).
Picture ReadAllRows(PictureRows& rows);

/// A picture found damaged part-way through its rows: `what()` says why,
/// in the words a failed load gives.
class PictureReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
