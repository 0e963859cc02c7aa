// A picture decoded row by row, top to bottom, so that a conversion holds a
// few rows of it rather than the whole picture. The PNG and JPEG readers
// give exactly the pixels the toolkit's own readers give for the same file.
// Plain C++ only: the converter reads these pictures without the toolkit's
// GUI library.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "byte_reader.h"

class RowDecoder {
public:
    virtual ~RowDecoder() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Rows come with an alpha channel. Set for every picture the toolkit's
    /// reader could give alpha (a PNG with an alpha channel or a tRNS
    /// chunk) even when all of its pixels turn out opaque: the run treats
    /// an alpha of 255 everywhere exactly as no alpha.
    bool HasAlpha() const { return hasAlpha_; }

    /// Decodes the next row into `rgb` (Width() * 3 bytes) and, with alpha,
    /// `alpha` (Width() bytes). Returns false when the file turns out
    /// damaged; Error() then says why, in the words the toolkit's reader
    /// would give for the same file.
    virtual bool NextRow(unsigned char* rgb, unsigned char* alpha) = 0;

    /// After the last row: reads what follows the pixels as the toolkit's
    /// reader does, which may still find the file damaged (false, Error()).
    virtual bool Finish() = 0;

    const std::string& Error() const { return error_; }

protected:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    std::string error_;
};

/// How opening a file for row reading went.
struct OpenedRows {
    std::unique_ptr<RowDecoder> decoder;  ///< set when the picture can be read by rows
    std::string error;                    ///< else: why the file is refused as damaged, or empty
                                          ///< for a kind of file left to the toolkit's reader
};

/// A PNG file's rows. Interlaced files are decoded whole on the first
/// NextRow and then handed out row by row (their memory is the picture's);
/// the compressed pixel data of other files is inflated on a thread of its
/// own (inflated_png.h).
OpenedRows OpenPngRows(ByteInput& input);
/// The same, decoded wholly on the caller's thread.
OpenedRows OpenPngRowsWithoutThreads(ByteInput& input);

/// A JPEG file's rows. Progressive files keep the decoder's whole-picture
/// coefficients (their memory is the picture's); baseline files hold a few
/// rows.
OpenedRows OpenJpegRows(ByteInput& input);
